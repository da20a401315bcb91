target_sources(zol_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dictionaries_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyword_ids_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standard_identifiers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/word_table_test.cpp)
