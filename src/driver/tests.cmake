target_sources(zol_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_naming_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_up_test.cpp)
