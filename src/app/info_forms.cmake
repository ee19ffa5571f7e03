# The quick-help card and the About window.
add_library(veltrano_info_forms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/about_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_form.cpp
)
target_include_directories(veltrano_info_forms PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_info_forms
  PUBLIC Qt6::Widgets
  PRIVATE veltrano_program veltrano_online veltrano_resource_lookup veltrano_web_page)
