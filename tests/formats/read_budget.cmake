veltrano_add_test(read_budget_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/read_budget_test.cpp LIBS veltrano_formats)
