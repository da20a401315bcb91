target_sources(zol_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/formatter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nesting_stacks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spacing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spelling_choice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/word_scan_test.cpp)
