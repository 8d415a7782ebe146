# What `cmake --install` puts into the prefix: the program and its desktop integration (menu
# entry, icon in the hicolor theme, AppStream metadata). CPack packs the same files.
include(GNUInstallDirs)

# Without the program there is nothing for a menu entry or a package to start.
if(NOT TARGET pendulumware)
  return()
endif()

# Installed folders are world-readable and writable by their owner only, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS pendulumware RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program proper, where the launcher looks for it (cmake/Program.cmake); read, not run.
install(TARGETS pendulumware-desktop
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pendulumware
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The helper that runs an update check, where the program looks for it (check_helper_location.h).
install(TARGETS pendulumware-update-check
        RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pendulumware)
# The menu entry names the installed program by its absolute path, and grants it KWin's window
# list (X-KDE-Wayland-Interfaces): KWin grants a protocol only to the program whose installed
# entry's Exec is the path it runs from. The path is known only at install time, where cpack's
# prefix (/usr) may differ from the configured one.
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(datadir \"${CMAKE_INSTALL_DATADIR}\")
  cmake_path(ABSOLUTE_PATH bindir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  cmake_path(ABSOLUTE_PATH datadir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  set(PENDULUM_INSTALLED_PROGRAM \"\${bindir}/pendulumware\")
  # One file for each destination: cpack and cmake --install may run at the same time.
  string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(entry \"${PROJECT_BINARY_DIR}/install-time/\${destination}/pendulumware.desktop\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/pendulumware.desktop.in\" \"\${entry}\" @ONLY)
  file(INSTALL DESTINATION \"\${datadir}/applications\" TYPE FILE FILES \"\${entry}\")
")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.pendulumware.Pendulumware.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Where Debian keeps each package's licence terms.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pendulumware)

# The GNOME Shell extension the program needs on GNOME (platform/gnome/extension/), in the Shell's
# system folder, under the uuid its metadata gives: the Shell loads only a folder named so.
set(PENDULUM_GNOME_EXTENSION ${PROJECT_SOURCE_DIR}/platform/gnome/extension)
file(READ ${PENDULUM_GNOME_EXTENSION}/metadata.json PENDULUM_GNOME_EXTENSION_METADATA)
string(JSON PENDULUM_GNOME_EXTENSION_UUID GET "${PENDULUM_GNOME_EXTENSION_METADATA}" uuid)
install(FILES ${PENDULUM_GNOME_EXTENSION}/metadata.json ${PENDULUM_GNOME_EXTENSION}/extension.js
        DESTINATION
          ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/${PENDULUM_GNOME_EXTENSION_UUID})

include(${PROJECT_SOURCE_DIR}/packaging/Icons.cmake)
install(FILES ${PENDULUM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(RSVG_CONVERT)
  foreach(size IN LISTS PENDULUM_ICON_SIZES)
    install(FILES ${PENDULUM_ICON_PNG_DIR}/${size}x${size}/apps/pendulumware.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

include(${PROJECT_SOURCE_DIR}/packaging/CPack.cmake)
