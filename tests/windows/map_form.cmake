# The world map window: positions on the image, the window on its own with the
# built-in world image, and the window inside the program.
if(TARGET veltrano_resources)
  veltrano_add_test(map_form_test
    SOURCES map_geometry_test.cpp map_form_test.cpp
    LIBS veltrano_map_form veltrano_land veltrano_gl_text veltrano_resources Qt6::Test Qt6::OpenGL
    GUI)
  veltrano_add_test(map_main_form_test
    SOURCES map_main_form_test.cpp
    LIBS veltrano_map_form veltrano_app veltrano_program_windows veltrano_land veltrano_resources Qt6::Test
    GUI)
endif()
