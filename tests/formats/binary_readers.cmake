# Tests of the binary readers (OV2, MapSend, GPI, Palm address book), and
# the program that writes their committed fixtures.
foreach(reader ov2 mapsend gpi aba)
  veltrano_add_test(${reader}_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${reader}_reader_test.cpp
                    LIBS veltrano_formats)
endforeach()
veltrano_add_test(binary_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/binary_dispatch_test.cpp
                  LIBS veltrano_formats)
add_executable(binfmt_fixtures ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures.cpp)
target_include_directories(binfmt_fixtures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
