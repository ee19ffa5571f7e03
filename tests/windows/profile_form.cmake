# The Profile window on made-up tracks, and the colours of a coloured line.
veltrano_add_test(profile_form_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_form_test.cpp
  LIBS veltrano_profile_form veltrano_land veltrano_util Qt6::Test GUI)
