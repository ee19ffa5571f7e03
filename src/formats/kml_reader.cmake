target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kml_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kml_reader.h
  ${CMAKE_CURRENT_LIST_DIR}/xml_element_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_element_text.h
)
