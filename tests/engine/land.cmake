# The terrain engine: pure parts without GL, and the engine drawing into an
# offscreen framebuffer against made-up and built-in tiles.
veltrano_add_test(land_test
  SOURCES land_load_test.cpp land_frames_test.cpp item_groups_test.cpp place_hooks_test.cpp sky_test.cpp
  LIBS veltrano_land veltrano_gl_text veltrano_user_waypoints Qt6::Gui Qt6::OpenGL
  GUI)

veltrano_add_test(land_geometry_test
  SOURCES land_geometry_test.cpp frustum_test.cpp render_scale_test.cpp world_unit_test.cpp
  LIBS veltrano_land)

# The built-in world: needs the built-in resources.
if(TARGET veltrano_resources)
  veltrano_add_test(land_real_test
    SOURCES land_real_test.cpp
    LIBS veltrano_land veltrano_gl_text veltrano_resources Qt6::Gui Qt6::OpenGL
    GUI)
endif()

veltrano_add_test(gl_text_test SOURCES gl_text_test.cpp LIBS veltrano_gl_text Qt6::OpenGL GUI)

veltrano_add_test(label_placer_test SOURCES label_placer_test.cpp LIBS veltrano_label_placer)

# The chase view of a track replay on the real camera.
veltrano_add_test(chase_view_test SOURCES chase_view_test.cpp LIBS veltrano_land veltrano_camera)
