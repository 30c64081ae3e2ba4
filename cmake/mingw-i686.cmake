# SPDX-License-Identifier: MIT
# Cross build for 32-bit Windows with MinGW-w64 (i686, POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TENREAL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TENREAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TENREAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TENREAL_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${TENREAL_MINGW_TRIPLE}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${TENREAL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthreads) is linked
# statically, so the library and the programs need nothing beside them but
# the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
