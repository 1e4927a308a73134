# SPDX-License-Identifier: GPL-3.0-or-later
# velkaro_include_folder(target folder): lets the target, and whatever links
# it, write #include "folder/file.h", and sees no other folder of the tree.
# The folder is staged alone under the build tree (a symbolic link in a
# directory of its own), so including a library one does not link fails to
# compile instead of working by accident.
function(velkaro_include_folder target folder)
  string(REPLACE "/" "_" stage "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include/${stage})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
