# Place names: place points, the feature filter and the nearest regions
# without a display; the loader and the labels in a running engine over
# made-up tiles; La Paz in the built-in world.
veltrano_add_test(places_names_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/place_points_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/feature_filter_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/nearest_regions_test.cpp
  LIBS veltrano_place_names)

veltrano_add_test(places_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/place_name_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/place_labels_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/label_crowd_test.cpp
  LIBS veltrano_place_names veltrano_gl_text Qt6::Gui Qt6::OpenGL OpenGL::GLU
  GUI)

# The built-in world: needs the built-in resources.
if(TARGET veltrano_resources)
  veltrano_add_test(places_real_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/places_real_test.cpp ${CMAKE_CURRENT_LIST_DIR}/main_form_places_test.cpp
    LIBS veltrano_place_names veltrano_gl_text veltrano_app veltrano_panels veltrano_resources Qt6::Gui Qt6::OpenGL
         OpenGL::GLU Qt6::Test
    GUI)
endif()

# Fixed views of the built-in world against pictures kept in the fixtures.
if(TARGET veltrano_resources)
  veltrano_add_test(picture_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_test.cpp
    LIBS veltrano_place_names veltrano_gl_text veltrano_resources Qt6::Gui Qt6::OpenGL OpenGL::GLU
    GUI)
endif()
