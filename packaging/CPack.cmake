# The Debian package: `cpack -G DEB` in a build folder, or tools/package for a release build.
set(PENDULUM_PACKAGE_MAINTAINER "Pendulumware developers <pendulumware@users.noreply.github.com>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME pendulumware)
set(CPACK_PACKAGE_VENDOR "Pendulumware developers")
set(CPACK_PACKAGE_CONTACT ${PENDULUM_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/pendulumware/pendulumware)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "switch back to the previous window with one shortcut")
set(CPACK_PACKAGE_DESCRIPTION
    "Pendulumware is a small background utility for the Linux desktop. It remembers
the window that was in front before the current one and brings it back when
you press its global shortcut. Pressing again goes back, so one key toggles
between the two most recently used windows.
.
It lives in a tray icon. It runs on X11 with an EWMH window manager, and on
Wayland under KDE Plasma, sway and other wlroots compositors, and GNOME Shell
(with its own Shell extension, installed with it).")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps. Qt loads its Wayland platform (the
# program's windows on sway) as a plugin at run time, which no linker record shows, so its package
# is named here. The icon is built into the program as PNGs: nothing renders SVG.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")

include(CPack)
