# SPDX-License-Identifier: GPL-3.0-or-later
if((WIN32 AND CMAKE_CROSSCOMPILING) OR EMSCRIPTEN)
  # No Debian package has GoogleTest built for Windows or WebAssembly; its
  # sources (package googletest) build with the rest.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  if(EMSCRIPTEN)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
else()
  find_package(GTest REQUIRED)
endif()

# velkaro_add_gtest(name SOURCES... LIBS...): one GoogleTest suite, registered with CTest.
function(velkaro_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  velkaro_include_folder(${name} tests)
  velkaro_warnings(${name})
  velkaro_node_program(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# velkaro_add_qtest(name SOURCES... LIBS... [ARGS...]): one QtTest suite on the
# offscreen platform, run with ARGS.
function(velkaro_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  velkaro_include_folder(${name} tests)
  velkaro_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
