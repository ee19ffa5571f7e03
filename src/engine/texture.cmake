# Texture image loading: BMP, JPEG and TGA files or resources to GL textures.
add_library(veltrano_texture STATIC ${CMAKE_CURRENT_LIST_DIR}/texture_loader.cpp)
target_include_directories(veltrano_texture PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_texture
  PUBLIC Qt6::Core OpenGL::GL
  PRIVATE Qt6::Gui OpenGL::GLU veltrano_resource_lookup)
