veltrano_add_test(kmz_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kmz_test.cpp LIBS veltrano_formats)
