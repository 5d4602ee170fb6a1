# Lists a built library's exports and compares them with the names of
# online/api/online.map, exactly: none missing, none extra, none decorated.
#   cmake -DLIBRARY=FILE -DMAP=online.map "-DLISTER=TOOL;ARGS" [-DCOUNT=N] -P check_exports.cmake
# With COUNT, the map itself must name exactly N functions.
# LISTER is `nm -D --defined-only` for an ELF library, `objdump -p` for a DLL.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/export_names.cmake)
read_export_names(${MAP} expected)
list(LENGTH expected named)
if(DEFINED COUNT AND NOT named EQUAL COUNT)
  message(FATAL_ERROR "${MAP} names ${named} exports, not ${COUNT}")
endif()

execute_process(COMMAND ${LISTER} ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the exports of ${LIBRARY}")
endif()

set(actual)
string(REPLACE ";" "," listing "${listing}")
if(listing MATCHES "\\[Ordinal/Name Pointer\\] Table")
  # A DLL: the lines of the name table, "[   0] name", up to a blank line.
  string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table[^\n]*\n" "" table "${listing}")
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*[ \t]([^ \t]+)$" "\\1" name "${line}")
    list(APPEND actual ${name})
  endforeach()
elseif(NOT listing MATCHES "Export Tables|DLL Name")
  # An ELF library: "address type name" per defined symbol.
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*[ \t]([^ \t]+)$" "\\1" name "${line}")
    list(APPEND actual ${name})
  endforeach()
endif()

list(SORT expected)
list(SORT actual)
if(NOT expected STREQUAL actual)
  set(missing ${expected})
  set(extra ${actual})
  list(REMOVE_ITEM missing ${actual})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "${LIBRARY} exports do not match ${MAP}\n  missing: ${missing}\n  extra: ${extra}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, as named in the map")
