# SPDX-License-Identifier: GPL-3.0-or-later
# velkaro_node_program(target): a program that runs under node as a native one
# does, on WebAssembly builds: the host's files and standard streams
# (NODERAWFS), its environment, its exit status. Nothing elsewhere.
function(velkaro_node_program target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
                      "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/platform/wasm/node_environment.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/platform/wasm/node_environment.js)
endfunction()

# nlohmann/json is headers only and Debian's copy serves every target, but its
# package file would put all of /usr/include (the host's C library) on the
# wasm include path: a package of its own names just its folder.
if(EMSCRIPTEN AND NOT nlohmann_json_DIR)
  find_path(VELKARO_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  # The version's macros: in json.hpp up to 3.10, in abi_macros.hpp since.
  set(version_header ${VELKARO_NLOHMANN_JSON_INCLUDE}/nlohmann/detail/abi_macros.hpp)
  if(NOT EXISTS ${version_header})
    set(version_header ${VELKARO_NLOHMANN_JSON_INCLUDE}/nlohmann/json.hpp)
  endif()
  file(STRINGS ${version_header} version_lines
       REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
  string(REGEX REPLACE ".*MAJOR ([0-9]+).*MINOR ([0-9]+).*PATCH ([0-9]+).*" "\\1.\\2.\\3"
         nlohmann_json_version "${version_lines}")
  set(package_dir ${CMAKE_BINARY_DIR}/wasm-packages/nlohmann_json)
  file(MAKE_DIRECTORY ${package_dir}/include)
  file(CREATE_LINK ${VELKARO_NLOHMANN_JSON_INCLUDE}/nlohmann ${package_dir}/include/nlohmann
       SYMBOLIC)
  file(WRITE ${package_dir}/nlohmann_jsonConfig.cmake
       "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
       "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
       "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES ${package_dir}/include)\n"
       "endif()\n")
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${package_dir}/nlohmann_jsonConfigVersion.cmake
    VERSION ${nlohmann_json_version} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  set(nlohmann_json_DIR ${package_dir} CACHE PATH "nlohmann/json's headers alone" FORCE)
endif()
