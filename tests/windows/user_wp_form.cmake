# The user's waypoint window over a terrain engine of made-up tiles.
veltrano_add_test(user_wp_form_test
  SOURCES user_wp_form_test.cpp
  LIBS veltrano_user_wp_form veltrano_land veltrano_gl_text veltrano_message_box Qt6::Gui Qt6::OpenGL Qt6::Test
  GUI)
