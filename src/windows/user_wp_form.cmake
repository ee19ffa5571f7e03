# The user's waypoints: their store file, and putting them among the
# terrain's shown points and back.
add_library(veltrano_user_waypoints STATIC
  ${CMAKE_CURRENT_LIST_DIR}/user_waypoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_wp_store.cpp
)
target_include_directories(veltrano_user_waypoints PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_user_waypoints PUBLIC Qt6::Core veltrano_land PRIVATE veltrano_util)

# The user's waypoint window.
add_library(veltrano_user_wp_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/user_wp_form.cpp
)
target_include_directories(veltrano_user_wp_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_user_wp_form
  PUBLIC Qt6::Widgets veltrano_land veltrano_user_waypoints
  PRIVATE veltrano_message_box veltrano_program veltrano_util)
