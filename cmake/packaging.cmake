# The Debian package: `cpack -G DEB` in the build folder makes
# veltrano_<version>_<arch>.deb from what `cmake --install` puts under /usr.
# Its library dependencies are read from the built programs by
# dpkg-shlibdeps (Debian's dpkg-dev); Qt's X11 and JPEG plugins, loaded at
# run time, come with libqt6gui6, which the programs link.
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VENDOR Veltrano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fly over the Earth in 3D and see GPS files on the terrain")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Veltrano flies in real time over a textured 3D model of the Earth, with place names on the terrain.\n"
       "It opens GPS files (KML/KMZ, GPX, OV2, ITN, MapSend, GPI, Palm, NMEA, SDF, Navigon, CSV) and shows\n"
       "their waypoints, routes and tracks on the terrain. Relief, imagery and place names are built in.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The project has no address of its own yet: the field names the makers.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltrano developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu, file types and icons are registered by these packages' triggers.
# Qt's WebP plugin reads the WebP tiles of online services the user adds.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "desktop-file-utils, shared-mime-info, hicolor-icon-theme, xdg-utils, qt6-image-formats-plugins")
include(CPack)
