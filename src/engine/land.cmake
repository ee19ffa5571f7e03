# The bitmap font and the two text-drawing routines of the overlay, the
# labels and the points.
add_library(veltrano_gl_text STATIC ${CMAKE_CURRENT_LIST_DIR}/gl_text.cpp)
target_include_directories(veltrano_gl_text PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_gl_text PUBLIC OpenGL::GL PRIVATE Qt6::Gui veltrano_util)

# Which labels of a frame are written: boxes in, chosen labels out, no GL.
add_library(veltrano_label_placer STATIC ${CMAKE_CURRENT_LIST_DIR}/label_placer.cpp)
target_include_directories(veltrano_label_placer PUBLIC ${PROJECT_SOURCE_DIR}/src)

# The terrain engine: cell table, tile loader thread, meshes, levels of
# detail, moves, drawing of terrain, points and lines, and the overlay.
add_library(veltrano_land STATIC
  ${CMAKE_CURRENT_LIST_DIR}/camera_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chase_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frustum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land_hand_over.h
  ${CMAKE_CURRENT_LIST_DIR}/land_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_of_detail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaled_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shown_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sky.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_world_unit.cpp
)
target_include_directories(veltrano_land PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_land
  PUBLIC veltrano_tiles veltrano_camera veltrano_geodoc veltrano_util veltrano_label_placer Qt6::Core OpenGL::GL
  PRIVATE OpenGL::GLU veltrano_gl_text)
