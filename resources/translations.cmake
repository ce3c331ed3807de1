# Translation catalogues: resources/translations/drovalinte_<code>.ts are
# compiled by lrelease into ":/drovalinte_<code>.qm" at the resource root.
# The catalogues hold the program's texts; the translations in them are the
# translators' work (a catalogue without any still loads, and the program
# then speaks English).
#
# "cmake --build <dir> --target update_translations" refreshes the texts of
# every .ts from the sources in app/, install/ and download/.
set(TRANSLATION_CODES
  am ar ast be bg bn ca cs da de el eo es et eu fa fi fo fr gl he hr hu id it
  ja lt lv ml ms nan nb nl nn pl pt pt_BR ro ru si sk sl sr sv sw tr uk ur vi
  zh_CN zh_TW)

set(TRANSLATION_DIR ${CMAKE_CURRENT_SOURCE_DIR}/translations)
set(TRANSLATION_SOURCES "")
foreach(code IN LISTS TRANSLATION_CODES)
  list(APPEND TRANSLATION_SOURCES ${TRANSLATION_DIR}/drovalinte_${code}.ts)
endforeach()

set_source_files_properties(${TRANSLATION_SOURCES} PROPERTIES
  OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
qt_add_lrelease(drovalinte_core
  TS_FILES ${TRANSLATION_SOURCES}
  OPTIONS -silent
  QM_FILES_OUTPUT_VARIABLE TRANSLATION_CATALOGUES)

qt_add_resources(drovalinte_core "translations"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/translations
  FILES ${TRANSLATION_CATALOGUES})

add_custom_target(update_translations
  COMMAND bash ${TRANSLATION_DIR}/refresh.sh $<TARGET_FILE:Qt6::lupdate> ${PROJECT_SOURCE_DIR}
  VERBATIM
  COMMENT "Refreshing the texts of the translation catalogues")
