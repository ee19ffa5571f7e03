# The world map window: the world image with the current area, the eye and
# the shown items, panned by dragging and the wheel, double-clicked to fly.
add_library(veltrano_map_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/map_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_marks.cpp
)
target_include_directories(veltrano_map_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_map_form
  PUBLIC Qt6::Widgets veltrano_program veltrano_util
  PRIVATE veltrano_land veltrano_resource_lookup)
