# The open-file window: without the terrain (reader choice, messages, drops,
# bad input), and with the main window over the built-in world (the item
# commands, the sample file).
veltrano_add_test(load_form_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/load_form_test.cpp
                  LIBS veltrano_load_form veltrano_recorder veltrano_message_box Qt6::Test GUI)

if(TARGET veltrano_resources)
  veltrano_add_test(item_commands_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_commands_test.cpp
                    LIBS veltrano_load_form veltrano_app veltrano_land veltrano_message_box veltrano_resources
                         veltrano_resource_lookup OpenGL::GLU Qt6::Test
                    GUI)
endif()
