# The user's waypoint window.
add_library(veltrano_user_wp_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/user_wp_form.cpp
)
target_include_directories(veltrano_user_wp_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_user_wp_form
  PUBLIC Qt6::Widgets veltrano_land
  PRIVATE veltrano_message_box veltrano_program veltrano_util)
