# 32-bit Windows: the online.dll that existing callers load (stdcall exports).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORVX_MINGW_TRIPLET i686-w64-mingw32)
# SSE2, which every Windows since 8 requires: the journal codec's vector
# lanes keep the same calling convention as on 64-bit.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
