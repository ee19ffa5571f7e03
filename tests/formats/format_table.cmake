veltrano_add_test(format_table_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_table_test.cpp
                  LIBS veltrano_formats)
