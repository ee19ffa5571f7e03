veltrano_add_test(gpx_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gpx_reader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/xml_subtree_stream_test.cpp
  LIBS veltrano_formats)
