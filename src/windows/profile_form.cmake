# The Profile window of a route or track: elevation and speed against
# distance or time (Qt Charts), and the colouring of the shown line.
add_library(veltrano_profile_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/line_colours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics_text.cpp
)
target_include_directories(veltrano_profile_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_profile_form
  PUBLIC Qt6::Widgets Qt6::Charts veltrano_geodoc
  PRIVATE veltrano_land)
