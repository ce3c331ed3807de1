# The window icon, drawn once as SVG and rendered at the five sizes the
# window offers (":/drovalinte_16.png" ... ":/drovalinte_48.png").
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install the Debian package librsvg2-bin "
    "(or run bash scripts/setup.sh) and run cmake again.")
endif()

set(ICON_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/icons/drovalinte.svg)
set(ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
file(MAKE_DIRECTORY ${ICON_DIR})

set(ICON_RESOURCES "")
foreach(size 16 22 24 32 48)
  set(png ${ICON_DIR}/drovalinte_${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${ICON_SOURCE}
    DEPENDS ${ICON_SOURCE}
    COMMENT "Window icon at ${size} px")
  list(APPEND ICON_RESOURCES ${png})
endforeach()

qt_add_resources(drovalinte_core "icons"
  PREFIX "/"
  BASE ${ICON_DIR}
  FILES ${ICON_RESOURCES})
