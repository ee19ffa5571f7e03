# The position and feature panels.
veltrano_add_test(panels_test
  SOURCES panels_test.cpp
  LIBS veltrano_panels veltrano_message_box Qt6::Test
  GUI)
