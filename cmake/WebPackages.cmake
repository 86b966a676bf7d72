# The web edition's packages, made by the target web_packages in the build
# directory (./package.sh web copies them out):
#   kargomer-<version>.html      the single file (ui/web/), to open from a disk;
#   kargomer-<version>-web.zip   the site in a folder kargomer/, for a web server.
find_program(KARGOMER_ZIP zip REQUIRED)

set(KARGOMER_WEB_ZIP ${CMAKE_BINARY_DIR}/kargomer-${PROJECT_VERSION}-web.zip)
set(zip_root ${CMAKE_BINARY_DIR}/web-zip)
file(MAKE_DIRECTORY ${zip_root})
# The script and module are the link's; the rest have rules of their own.
set(made_by_rules ${KARGOMER_SITE_FILES})
list(FILTER made_by_rules EXCLUDE REGEX "/kargomer\\.(js|wasm)$")
# Named one by one, in a fixed order, stamped with the release's time
# (cmake/SourceDate.cmake) and of one mode, the folder 0755 and every file
# 0644 (the linker leaves the module executable), whatever the umask, so
# that the same files make the same zip.
set(zipped)
foreach(file IN LISTS KARGOMER_SITE_FILES)
  get_filename_component(name ${file} NAME)
  list(APPEND zipped kargomer/${name})
endforeach()
add_custom_command(
  OUTPUT ${KARGOMER_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_root}/kargomer ${KARGOMER_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_root}/kargomer
  COMMAND ${CMAKE_COMMAND} -E copy ${KARGOMER_SITE_FILES} ${zip_root}/kargomer
  COMMAND chmod 0755 kargomer
  COMMAND chmod 0644 ${zipped}
  COMMAND touch -d @${KARGOMER_SOURCE_DATE_EPOCH} kargomer ${zipped}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KARGOMER_ZIP} -q -X ${KARGOMER_WEB_ZIP} kargomer ${zipped}
  WORKING_DIRECTORY ${zip_root}
  DEPENDS kargomer_web kargomer_page_script ${made_by_rules}
  COMMENT "Making ${KARGOMER_WEB_ZIP}"
  VERBATIM)
add_custom_target(web_packages DEPENDS ${KARGOMER_WEB_ZIP} ${KARGOMER_SINGLE_PAGE})
