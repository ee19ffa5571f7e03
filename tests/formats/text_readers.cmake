# The line reader and the text formats.
set(text_readers_dir ${CMAKE_CURRENT_LIST_DIR})
veltrano_add_test(text_readers_test
  SOURCES
    ${text_readers_dir}/lined_file_stream_test.cpp
    ${text_readers_dir}/delimited_reader_test.cpp
    ${text_readers_dir}/nmea_reader_test.cpp
    ${text_readers_dir}/sdf_reader_test.cpp
    ${text_readers_dir}/navigon_reader_test.cpp
    ${text_readers_dir}/text_readers_test.cpp
  LIBS veltrano_formats)
