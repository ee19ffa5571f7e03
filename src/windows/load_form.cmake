# The open-file window: its item tree model, pictures, sample file and the
# commands on the selected item, among them the Profile window.
add_library(veltrano_load_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/item_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_tree_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_form_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_file.cpp
)
target_include_directories(veltrano_load_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_load_form
  PUBLIC Qt6::Widgets veltrano_geodoc veltrano_formats veltrano_program veltrano_profile_form
  PRIVATE veltrano_land veltrano_message_box veltrano_resource_lookup veltrano_util)
