# The GPX and KML writers, the streaming KML writer the track recorder
# shares, and the atomic save (QSaveFile: the only Qt in formats).
target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geo_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geo_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geo_writer.h
  ${CMAKE_CURRENT_LIST_DIR}/gpx_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kml_document_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kml_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kml_writer.h
  ${CMAKE_CURRENT_LIST_DIR}/writer_outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_outline.h
  ${CMAKE_CURRENT_LIST_DIR}/xml_escape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_escape.h
)
target_link_libraries(veltrano_formats PRIVATE Qt6::Core)
