# The time the release files carry, in seconds since 1970 UTC: the
# builder's SOURCE_DATE_EPOCH where it is set (read when the build is
# configured), else the release's own day and time, so that a version has
# one set of bytes whenever it is built. The zips and the setup stamp their
# files with it; CPack dates the Debian package's archives with it.
execute_process(
  COMMAND date -u -d "${KARGOMER_RELEASE_DATE} ${KARGOMER_RELEASE_TIME}" +%s
  OUTPUT_VARIABLE KARGOMER_RELEASE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KARGOMER_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(KARGOMER_SOURCE_DATE_EPOCH ${KARGOMER_RELEASE_EPOCH})
endif()
if(NOT KARGOMER_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${KARGOMER_SOURCE_DATE_EPOCH}' is not a number of seconds")
endif()
