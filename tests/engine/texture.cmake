veltrano_add_test(texture_loader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/texture_loader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/texture_test.qrc
  LIBS veltrano_texture Qt6::OpenGL GUI)
