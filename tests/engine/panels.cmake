# The position and feature panels.
if(NOT TARGET veltrano_panels)
  # Until the app module takes in its pieces.
  include(${PROJECT_SOURCE_DIR}/src/app/panels.cmake)
endif()
veltrano_add_test(panels_test
  SOURCES panels_test.cpp
  LIBS veltrano_panels veltrano_message_box Qt6::Test
  GUI)
