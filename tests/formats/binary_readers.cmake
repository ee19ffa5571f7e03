# Tests of the binary readers (OV2, MapSend, GPI, Palm address book) and
# their file reader, and the program that writes their committed fixtures.
foreach(piece binary_file ov2_reader mapsend_reader gpi_reader aba_reader)
  veltrano_add_test(${piece}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${piece}_test.cpp
                    LIBS veltrano_formats)
endforeach()
veltrano_add_test(binary_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/binary_dispatch_test.cpp
                  LIBS veltrano_formats)
add_executable(binfmt_fixtures ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures.cpp)
target_include_directories(binfmt_fixtures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
