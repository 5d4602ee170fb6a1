# Shared part of the mingw-w64 cross builds (Debian's packages). The POSIX
# thread model is the one whose C++ runtime has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ORVX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVX_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${ORVX_MINGW_TRIPLET}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${ORVX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
