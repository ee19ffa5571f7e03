# The user's waypoint store: reading, writing, and writes that fail or are
# cut short. The probe writes stores as another user, under a file size
# limit, or until it is killed.
add_executable(user_wp_store_probe ${CMAKE_CURRENT_LIST_DIR}/user_wp_store_probe.cpp)
target_include_directories(user_wp_store_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(user_wp_store_probe PRIVATE veltrano_user_waypoints)

veltrano_add_test(user_wp_store_test
  SOURCES user_wp_store_test.cpp user_wp_store_write_test.cpp
  LIBS veltrano_user_waypoints)
target_compile_definitions(user_wp_store_test PRIVATE USER_WP_STORE_PROBE="$<TARGET_FILE:user_wp_store_probe>")
add_dependencies(user_wp_store_test user_wp_store_probe)
