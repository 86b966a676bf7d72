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

# The same sources make the same package, whatever the umask, the day and
# the builder: the folders get Debian's modes, not the umask's (the files
# have theirs from the install rules), and the archives and all in them
# are dated with the release's time (cmake/SourceDate.cmake). CPack dates
# them by SOURCE_DATE_EPOCH, which the project's config file, read by cpack
# before it packs, sets. (CPack gives the package's own three members the
# umask's modes: ./package.sh runs it under umask 022.)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
  CONTENT "set(ENV{SOURCE_DATE_EPOCH} @KARGOMER_SOURCE_DATE_EPOCH@)\n" @ONLY)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binary itself through dpkg-shlibdeps;
# the window's stand-in font is no linked library, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)

include(CPack)
