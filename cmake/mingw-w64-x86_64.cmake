# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64)
# and Wine to run the tests. MinGW's long double is the x87 extended format, so
# the x87 backend builds here and MPFR is not needed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The POSIX thread model: the win32 one of GCC 12 has no std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The runtime (libgcc, libstdc++, winpthread) linked in: the .exe runs alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Debian's wine64 package puts its loader outside PATH.
find_program(VELKARO_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
# Wine's own notes would mix with the programs' standard error.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${VELKARO_WINE})

# The JSON library is headers only, so Debian's serves; but its folder is
# /usr/include, glibc's, which must not reach the Windows compiler. A folder
# holding only links to it stands in for it.
set(velkaro_json_root ${CMAKE_BINARY_DIR}/mingw-json)
if(NOT EXISTS ${velkaro_json_root}/include/nlohmann)
  file(MAKE_DIRECTORY ${velkaro_json_root}/include ${velkaro_json_root}/share/cmake)
  file(CREATE_LINK /usr/include/nlohmann ${velkaro_json_root}/include/nlohmann SYMBOLIC)
  file(CREATE_LINK /usr/share/cmake/nlohmann_json
       ${velkaro_json_root}/share/cmake/nlohmann_json SYMBOLIC)
endif()
set(nlohmann_json_DIR ${velkaro_json_root}/share/cmake/nlohmann_json)
