# Place names on the terrain: the place-name loader thread, place points,
# labels and their feature filter, and the nearest regions.
add_library(veltrano_place_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/feature_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nearest_regions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/place_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/place_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/place_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/place_name_loader.cpp
)
target_include_directories(veltrano_place_names PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_place_names
  PUBLIC veltrano_land veltrano_place_tables veltrano_tiles Qt6::Core
  PRIVATE veltrano_gl_text veltrano_util OpenGL::GL)
