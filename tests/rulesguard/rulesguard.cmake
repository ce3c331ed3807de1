# The guard around the rules, tried: each file of probes/ is compiled as a
# rule is, with the rules library's own settings copied onto a target of its
# own (built only by the test), and its first line says whether the compiler
# must refuse it, and in which words.
file(GLOB RULESGUARD_PROBES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/probes/*.cpp)
foreach(probe IN LISTS RULESGUARD_PROBES)
  get_filename_component(name ${probe} NAME_WE)
  add_library(rulesprobe_${name} OBJECT EXCLUDE_FROM_ALL ${probe})
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FEATURES INCLUDE_DIRECTORIES LINK_LIBRARIES
                   AUTOMOC AUTOUIC AUTORCC)
    get_target_property(value drovalinte_rules ${property})
    if(value)
      set_property(TARGET rulesprobe_${name} PROPERTY ${property} "${value}")
    else()
      set_property(TARGET rulesprobe_${name} PROPERTY ${property})
    endif()
  endforeach()
endforeach()

add_test(NAME rulesguard.probes
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rulesguard.sh ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/probes)
set_tests_properties(rulesguard.probes PROPERTIES LABELS rulesguard TIMEOUT 300)
