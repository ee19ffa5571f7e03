veltrano_add_test(kml_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kml_reader_test.cpp LIBS veltrano_formats)

# The program's own sample KMZ comes from the data build tool (GUI builds).
if(TARGET veltrano_databuild)
  veltrano_add_test(kml_sample_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kml_sample_test.cpp
                    LIBS veltrano_formats veltrano_databuild)
endif()
