# The map data window: the user's online map sources, their editor and the
# disk cache of their tiles.
add_library(veltrano_map_data_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/map_data_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service_editor.cpp
)
target_include_directories(veltrano_map_data_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_map_data_form
  PUBLIC Qt6::Widgets veltrano_program veltrano_tiles
  PRIVATE veltrano_message_box)
