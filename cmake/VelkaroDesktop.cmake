# SPDX-License-Identifier: GPL-3.0-or-later
# velkaro_desktop_application(TARGET ID ICONS PREFIX): installs the program's
# desktop entry resources/ID.desktop, its AppStream data
# resources/ID.metainfo.xml and its icons PREFIX-48.png ... PREFIX-256.png
# under the one name ID, and gives the program that name as
# VELKARO_DESKTOP_ID, so the window (WM_CLASS, desktop file name), its
# launcher and its software-centre entry match.
#   velkaro_desktop_application(velkaro example.velkaro.Velkaro
#                               ICONS ${PROJECT_SOURCE_DIR}/resources/icons/velkaro)
include(GNUInstallDirs)
function(velkaro_desktop_application target id)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ICONS" "")
  target_compile_definitions(${target} PRIVATE VELKARO_DESKTOP_ID="${id}")
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${id}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 48 64 128 256)
    install(FILES ${arg_ICONS}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${id}.png)
  endforeach()
endfunction()
