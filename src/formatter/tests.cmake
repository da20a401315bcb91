target_sources(zol_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/formatter_test.cpp)
