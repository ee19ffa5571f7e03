veltrano_add_test(kml_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kml_reader_test.cpp LIBS veltrano_formats)
