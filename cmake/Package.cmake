# The viewer as a Debian package (scripts/package builds it): the viewer's install component
# alone, with its dependencies computed from the program by dpkg-shlibdeps, plus libcurl.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelorin-viewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelorin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Satellite weather image viewer")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lists six world regions and shows the current satellite weather image of\n"
    "the one picked, downloaded from an image service (PELORIN_IMAGE_HOST, a host\n"
    "or host:port), with a progress bar that follows the download.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};viewer;/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Pelorin developers <pelorin-devel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The viewer loads libcurl at run time, out of dpkg-shlibdeps' sight: at least the version it was
# built against, whose options it sets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= ${CURL_VERSION})")
# Qt loads plugins at run time, where dpkg-shlibdeps cannot see them. The X11 platform comes with
# Qt's GUI library; these add the readers of the less common image formats (WebP, TIFF) and a
# native Wayland window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-wayland")

include(CPack)
