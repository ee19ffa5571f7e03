# The terrain engine: cell table, tile loader thread, meshes, levels of
# detail, moves, drawing of terrain, points and lines, and the overlay.
add_library(veltrano_land STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_groups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land_hand_over.h
  ${CMAKE_CURRENT_LIST_DIR}/land_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_of_detail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_wp_store.cpp
)
target_include_directories(veltrano_land PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_land
  PUBLIC veltrano_tiles veltrano_camera veltrano_place_tables veltrano_geodoc veltrano_app_state veltrano_util Qt6::Core OpenGL::GL
  PRIVATE OpenGL::GLU veltrano_gl_text)
