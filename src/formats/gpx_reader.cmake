target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader_stream.h
)
