# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler cache: the developers' and CI's many build trees (x87, soft,
# sanitizers, cross builds) compile the same sources, and a cache kept per
# machine outside the tree makes every build after the first mostly hits.
# The paths are made relative to the source tree, so clones in other folders
# share the cache too. Package builds turn it off.
find_program(VELKARO_CCACHE_PROGRAM ccache)
if(VELKARO_CCACHE_PROGRAM)
  set(ccache_default ON)
else()
  set(ccache_default OFF)
endif()
option(VELKARO_CCACHE "Compile through ccache when it is installed" ${ccache_default})
if(VELKARO_CCACHE AND VELKARO_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
    CCACHE_MAXSIZE=30G ${VELKARO_CCACHE_PROGRAM})
endif()
