# The program's icon is one SVG; every raster size is rendered from it at
# build time, never kept by hand.
find_program(KARGOMER_RSVG_CONVERT rsvg-convert REQUIRED)
set(KARGOMER_ICON_SVG ${PROJECT_SOURCE_DIR}/data/kargomer.svg)

# Adds the build rule that renders the icon as a square PNG file.
function(kargomer_render_icon size png)
  get_filename_component(directory ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${KARGOMER_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${KARGOMER_ICON_SVG}
    DEPENDS ${KARGOMER_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
endfunction()
