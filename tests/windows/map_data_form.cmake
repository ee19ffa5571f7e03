# The map data window over a settings file and a tile cache of the test's.
veltrano_add_test(map_data_form_test
  SOURCES map_data_form_test.cpp
  LIBS veltrano_map_data_form veltrano_message_box veltrano_tiles Qt6::Test
  GUI)
