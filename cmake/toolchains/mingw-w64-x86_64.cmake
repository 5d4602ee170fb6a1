# 64-bit Windows: online.dll, tarvex-cli.exe and the Windows tests.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVX_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
