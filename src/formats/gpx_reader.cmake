target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gpx_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/xml_subtree_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_subtree_stream.h
)
