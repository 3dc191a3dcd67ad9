# The Debian package of the Linux hack (`cpack -G DEB` in a native build tree): the hack, its
# settings XML and its man page under /usr. Library dependencies are read off the binary by
# dpkg-shlibdeps (Debian package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR Kestrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "procedural-texture screen saver for XScreenSaver")
set(CPACK_PACKAGE_DESCRIPTION "Orvane draws two layers of a procedurally generated texture sliding under a
pulsing light, with the clock or a text of yours tumbling in front as 3D
outline text. It runs as an XScreenSaver hack or in a window of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrin <orvane@kestrin.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fallback face of the 3D text; XScreenSaver is what runs the hack, but it also runs alone.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver")
include(CPack)
