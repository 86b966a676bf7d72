# kargomer.exe: a GUI-subsystem Unicode program with the icon, the version
# and the manifest as resources, linked to run alone.
include(${PROJECT_SOURCE_DIR}/cmake/Icons.cmake)

# The icon in the sizes Windows shows, from the small one of the title bar
# to the large one of Explorer's views; the largest stays PNG-compressed.
set(icon_pngs)
foreach(size 16 20 24 32 40 48 64 128 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/${size}.png)
  kargomer_render_icon(${size} ${png})
  list(APPEND icon_pngs ${png})
endforeach()
list(POP_BACK icon_pngs largest_png)
find_program(KARGOMER_ICOTOOL icotool REQUIRED)
set(KARGOMER_ICO ${CMAKE_CURRENT_BINARY_DIR}/kargomer.ico)
add_custom_command(
  OUTPUT ${KARGOMER_ICO}
  COMMAND ${KARGOMER_ICOTOOL} --create --output=${KARGOMER_ICO} ${icon_pngs} --raw=${largest_png}
  DEPENDS ${icon_pngs} ${largest_png}
  COMMENT "Making the Windows icon"
  VERBATIM)

# The setup shows the same icon (cmake/WindowsPackages.cmake).
set(KARGOMER_ICO ${KARGOMER_ICO} PARENT_SCOPE)

configure_file(kargomer.rc.in ${CMAKE_CURRENT_BINARY_DIR}/kargomer.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/kargomer.rc PROPERTIES OBJECT_DEPENDS ${KARGOMER_ICO})

add_executable(kargomer WIN32 win_main.cpp ${CMAKE_CURRENT_BINARY_DIR}/kargomer.rc)
target_link_libraries(kargomer PRIVATE kargomer_ui_win32 kargomer_win32_manifest)
target_link_options(kargomer PRIVATE -municode)
kargomer_warnings(kargomer)

install(TARGETS kargomer RUNTIME DESTINATION .)
