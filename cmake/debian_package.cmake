# The Debian packages (`cpack -G DEB` in a native build tree), one per Linux front-end and one for
# the programs both can show:
#   orvane           the XScreenSaver hack, its settings XML and man page (install component hack)
#   orvane-wayland   the Wayland saver and its man page (install component wayland)
#   orvane-programs  the collection of texture programs in share/orvane/programs, a folder for
#                    either saver's --programs (install component programs)
# Each carries the changelog and the copyright file that Debian's policy asks for in
# /usr/share/doc/PACKAGE (cmake/debian/). Library dependencies are read off the binaries by
# dpkg-shlibdeps (Debian package dpkg-dev).
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL hack wayland programs)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR Kestrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrin <orvane@kestrin.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_HACK_PACKAGE_NAME orvane)
set(CPACK_DEBIAN_HACK_PACKAGE_SECTION x11)
# The first line of a description is its summary.
set(CPACK_DEBIAN_HACK_DESCRIPTION "procedural-texture screen saver for XScreenSaver
Orvane draws two layers of a procedurally generated texture sliding under a
pulsing light, with the clock or a text of yours tumbling in front as 3D
outline text. It runs as an XScreenSaver hack or in a window of its own.")
# The fallback face of the 3D text; XScreenSaver is what runs the hack, but it also runs alone.
set(CPACK_DEBIAN_HACK_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_HACK_PACKAGE_RECOMMENDS "xscreensaver, orvane-programs")

set(CPACK_DEBIAN_WAYLAND_PACKAGE_NAME orvane-wayland)
set(CPACK_DEBIAN_WAYLAND_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_WAYLAND_DESCRIPTION "procedural-texture screen saver for Wayland compositors
Orvane draws two layers of a procedurally generated texture sliding under a
pulsing light, with the clock or a text of yours tumbling in front as 3D
outline text. orvane-wayland covers every output of a compositor with the
layer shell (sway and the other wlroots desktops) until a key, a button or
the pointer ends it; an idle daemon such as swayidle starts it. It is a
screen saver, not a screen locker. It also runs in an ordinary window.")
set(CPACK_DEBIAN_WAYLAND_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_WAYLAND_PACKAGE_RECOMMENDS "swayidle, orvane-programs")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME orvane-programs)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "texture programs for the Orvane screen savers
A collection of finished textures for Orvane, each a small program of its
texture generator, in /usr/share/orvane/programs: give that folder to
orvane or orvane-wayland with --programs to show them scene by scene.")
file(GLOB ORVANE_COLLECTION CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/programs/*.isf)
install(FILES ${ORVANE_COLLECTION} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/programs COMPONENT programs)

# changelog.gz and copyright of each package, the changelog written from cmake/debian/changelog.in.
foreach(component hack wayland programs)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(PACKAGE ${package})
  set(VERSION ${PROJECT_VERSION})
  set(changelog ${CMAKE_BINARY_DIR}/debian/${package}/changelog)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${changelog} @ONLY)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND gzip -9n -f -k ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(debian_changelog_${component} ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
include(CPack)
