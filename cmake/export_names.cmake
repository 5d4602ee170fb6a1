# The library's exports are named once, in online/api/online.map (the ELF
# version script). The Windows .def file and the export checks read them here.
function(read_export_names map_file out_var)
  file(STRINGS ${map_file} lines REGEX "^[ \t]*__[A-Za-z0-9_]+;")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*(__[A-Za-z0-9_]+);.*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()
