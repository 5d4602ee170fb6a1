# GoogleTest for the build's target. Debian ships it built for the build
# machine only, so a cross build compiles it from the sources Debian ships,
# and runs the Windows tests under Wine in a prefix inside the build tree.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(ORVX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
  add_subdirectory(${ORVX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  find_program(ORVX_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  set(ORVX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  if(ORVX_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh ${ORVX_WINE_PREFIX})
  endif()

  # Tests against a register: orvx-sim of the build machine serves a
  # pseudo-terminal, which the Wine prefix maps as COM33 (Wine links
  # com1..com32 itself), one test at a time.
  set(ORVX_SIM "" CACHE FILEPATH "orvx-sim built for the build machine, for the Windows tests against it")
  set(ORVX_WINE_COM_PORT 33)
  function(orvx_add_register_test name target)
    target_compile_definitions(${target} PRIVATE WINE_COM_PORT=${ORVX_WINE_COM_PORT})
    if(ORVX_SIM AND ORVX_WINE)
      add_test(NAME ${name}
        COMMAND ${ORVX_SIM} --exec ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh ${ORVX_WINE_PREFIX}
          --com ${ORVX_WINE_COM_PORT} $<TARGET_FILE:${target}>)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_com_port)
    else()
      message(STATUS "${name} needs ORVX_SIM (orvx-sim of the build machine) and Wine")
    endif()
  endfunction()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
