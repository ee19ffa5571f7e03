# Readers of the binary GPS formats: TomTom overlay, Magellan MapSend, Garmin
# GPI and Palm address books, on one little-endian file reader.
target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/binary_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binary_file.h
  ${CMAKE_CURRENT_LIST_DIR}/ov2_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ov2_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/mapsend_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsend_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/gpi_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gpi_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/aba_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aba_reader.h
)
