target_sources(zol_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/input_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_buffer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_memory_test.cpp)
