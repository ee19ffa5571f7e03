veltrano_add_test(zip_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_reader_test.cpp LIBS veltrano_formats)
