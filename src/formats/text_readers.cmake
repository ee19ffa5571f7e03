# The line reader and the text formats: delimited text and itineraries, NMEA
# 0183, Suunto SDF and Navigon.
target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lined_file_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lined_file_stream.h
  ${CMAKE_CURRENT_LIST_DIR}/delimited_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delimited_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/nmea_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nmea_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/sdf_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdf_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/navigon_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigon_reader.h
)
