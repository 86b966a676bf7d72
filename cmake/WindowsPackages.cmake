# The Windows packages, made by the target windows_packages in the build
# directory (./package.sh windows copies them out):
#   kargomer-<version>-windows-x64.zip   the program and a README, to unpack,
#   kargomer-<version>-windows-x86.zip   in each build of its processor;
#   kargomer-<version>-setup.exe         the NSIS setup, for all users, with
#                                        both programs: made by the x64
#                                        build, from the x86 build's program
#                                        in KARGOMER_X86_BUILD_DIR, which is
#                                        to be made first.
# They carry the program as `cmake --install --strip` lays it out, so the
# install rules stay the one list of what the program is.
find_program(KARGOMER_MAKENSIS makensis REQUIRED)
find_program(KARGOMER_ZIP zip REQUIRED)

set(windows_dir ${CMAKE_BINARY_DIR}/windows)
set(staged_exe_path windows/staging/kargomer.exe)
set(staging ${windows_dir}/staging)
set(staged_exe ${CMAKE_BINARY_DIR}/${staged_exe_path})
set(KARGOMER_ZIP_FILE ${CMAKE_BINARY_DIR}/kargomer-${PROJECT_VERSION}-windows-${KARGOMER_WINDOWS_ARCHITECTURE}.zip)

# strip writes the time into the PE header unless SOURCE_DATE_EPOCH gives
# one: none (0), so that the same sources make the same exe and zip.
add_custom_command(
  OUTPUT ${staged_exe}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
          ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${staging} --strip
  DEPENDS kargomer
  COMMENT "Installing the stripped program for the packages"
  VERBATIM)

# Writes a text for Windows: CRLF line ends, which Notepad wants, and the
# UTF-8 BOM if asked, without which it guesses the code page. Unchanged
# files keep their time, so that a new configure rebuilds nothing.
function(kargomer_write_windows_text file text)
  string(REPLACE "\n" "\r\n" text "${text}")
  if("BOM" IN_LIST ARGN)
    string(ASCII 239 187 191 utf8_bom)
    set(text "${utf8_bom}${text}")
  endif()
  # (By hash: file(READ) would drop the CRs.)
  string(SHA256 new_hash "${text}")
  set(old_hash)
  if(EXISTS ${file})
    file(SHA256 ${file} old_hash)
  endif()
  if(NOT old_hash STREQUAL new_hash)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

# The licence's notice goes with every copy: at the end of the README, and
# on a page of the setup.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KARGOMER_LICENSE)
math(EXPR KARGOMER_WINDOWS_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
file(READ ${PROJECT_SOURCE_DIR}/data/windows/README.txt.in readme_template)
string(CONFIGURE "${readme_template}" readme_text @ONLY)
set(readme ${windows_dir}/README.txt)
kargomer_write_windows_text(${readme} "${readme_text}" BOM)
set(KARGOMER_SETUP_LICENSE ${windows_dir}/LICENSE.txt)
kargomer_write_windows_text(${KARGOMER_SETUP_LICENSE} "${KARGOMER_LICENSE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/windows/README.txt.in)

# The program carries mingw-w64's runtime (its C runtime parts and
# winpthreads), linked in; their licences ask that their notices go with
# every copy. Debian's copyright file of that runtime holds them all (the
# same for x64 and x86).
string(REPLACE "_" "-" runtime_processor ${CMAKE_SYSTEM_PROCESSOR})
set(KARGOMER_RUNTIME_NOTICES /usr/share/doc/mingw-w64-${runtime_processor}-dev/copyright
  CACHE FILEPATH "The licence notices of the mingw-w64 runtime linked into the program")
if(NOT EXISTS ${KARGOMER_RUNTIME_NOTICES})
  message(FATAL_ERROR "No mingw-w64 runtime notices at ${KARGOMER_RUNTIME_NOTICES}")
endif()
file(READ ${KARGOMER_RUNTIME_NOTICES} runtime_notices)
set(KARGOMER_NOTICES_FILE THIRD-PARTY-NOTICES.txt)
set(notices ${windows_dir}/${KARGOMER_NOTICES_FILE})
kargomer_write_windows_text(${notices}
  "kargomer.exe contains the mingw-w64 runtime, under these terms:\n\n${runtime_notices}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KARGOMER_RUNTIME_NOTICES})

# The zip holds the three files at its top, stamped with the release's time
# (cmake/SourceDate.cmake) and without the owner's ids, so that the same
# build makes the same bytes. They are stamped in a folder of their own: the
# staged program keeps its time, by which the build knows it is up to date.
set(zip_dir ${windows_dir}/zip)
set(stamp "@${KARGOMER_SOURCE_DATE_EPOCH}")
set(zip_program ${zip_dir}/kargomer.exe)
set(zip_texts ${zip_dir}/README.txt ${zip_dir}/${KARGOMER_NOTICES_FILE})
add_custom_command(
  OUTPUT ${KARGOMER_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir} ${KARGOMER_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${staged_exe} ${readme} ${notices} ${zip_dir}
  COMMAND chmod 755 ${zip_program}
  COMMAND chmod 644 ${zip_texts}
  COMMAND touch -d ${stamp} ${zip_program} ${zip_texts}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KARGOMER_ZIP} -q -X -D -j ${KARGOMER_ZIP_FILE} ${zip_program} ${zip_texts}
  DEPENDS ${staged_exe} ${readme} ${notices}
  COMMENT "Making ${KARGOMER_ZIP_FILE}"
  VERBATIM)

set(packages ${KARGOMER_ZIP_FILE})
if(KARGOMER_WINDOWS_ARCHITECTURE STREQUAL x64)
  set(KARGOMER_X86_BUILD_DIR ${PROJECT_SOURCE_DIR}/build-windows-x86
    CACHE PATH "The x86 build whose program the setup carries (its windows_packages made first)")
  set(KARGOMER_SETUP ${CMAKE_BINARY_DIR}/kargomer-${PROJECT_VERSION}-setup.exe)
  # The setup stores the time of each file it carries: it carries copies
  # stamped as the zip's are.
  set(setup_dir ${windows_dir}/setup)
  set(x86_exe ${KARGOMER_X86_BUILD_DIR}/${staged_exe_path})
  set(KARGOMER_SETUP_X64_EXE ${setup_dir}/x64/kargomer.exe)
  set(KARGOMER_SETUP_X86_EXE ${setup_dir}/x86/kargomer.exe)
  set(KARGOMER_SETUP_NOTICES ${setup_dir}/${KARGOMER_NOTICES_FILE})
  set(nsi ${windows_dir}/kargomer.nsi)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/kargomer.nsi.in ${nsi} @ONLY)
  add_custom_command(
    OUTPUT ${KARGOMER_SETUP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${setup_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${setup_dir}/x64 ${setup_dir}/x86
    COMMAND ${CMAKE_COMMAND} -E copy ${staged_exe} ${setup_dir}/x64
    COMMAND ${CMAKE_COMMAND} -E copy ${x86_exe} ${setup_dir}/x86
    COMMAND ${CMAKE_COMMAND} -E copy ${notices} ${setup_dir}
    COMMAND touch -d ${stamp} ${KARGOMER_SETUP_X64_EXE} ${KARGOMER_SETUP_X86_EXE} ${KARGOMER_SETUP_NOTICES}
    COMMAND ${KARGOMER_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${nsi}
    DEPENDS ${nsi} ${staged_exe} ${x86_exe} ${KARGOMER_ICO} ${KARGOMER_SETUP_LICENSE} ${notices}
    COMMENT "Making ${KARGOMER_SETUP}"
    VERBATIM)
  list(APPEND packages ${KARGOMER_SETUP})
endif()

add_custom_target(windows_packages DEPENDS ${packages})
