# The position and feature panels floating over the 3D view.
add_library(veltrano_panels STATIC
  ${CMAKE_CURRENT_LIST_DIR}/feature_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_toggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/position_panel.cpp
)
target_include_directories(veltrano_panels PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_panels
  PUBLIC Qt6::Widgets veltrano_land
  PRIVATE veltrano_message_box veltrano_panel_style veltrano_program veltrano_util)
