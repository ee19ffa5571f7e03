# The map data window over a settings file and a tile cache of the test's.
veltrano_add_test(map_data_form_test
  SOURCES map_data_form_test.cpp
  LIBS veltrano_map_data_form veltrano_message_box veltrano_tiles Qt6::Test
  GUI)

# The window inside the program, over a settings file of the test's.
if(TARGET veltrano_resources)
  veltrano_add_test(map_data_main_form_test
    SOURCES map_data_main_form_test.cpp
    LIBS veltrano_app veltrano_program_windows veltrano_map_data_form veltrano_land veltrano_resources Qt6::Test
    GUI)
endif()
