# The Debian package: `cpack -G DEB` in the build directory (or the `package`
# target) makes kargomer_<version>_<arch>.deb from what `cmake --install`
# installs. The version is project()'s.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kargomer)
set(CPACK_PACKAGE_VENDOR "${KARGOMER_PUBLISHER}")
# No Homepage field: the project has no home page yet.
set(CPACK_PACKAGE_CONTACT "${KARGOMER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "load calculator for steel pipes in a gondola wagon")
set(CPACK_PACKAGE_DESCRIPTION [=[
Kargomer tells loaders of steel pipes how many pipes of a given diameter,
wall and length fit into one open-top railway gondola wagon, and how many
whole tonnes they weigh, never more than the wagon carries. Its one small
window speaks Russian.]=])
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binary itself through dpkg-shlibdeps;
# the window's stand-in font is no linked library, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)

include(CPack)
