if(TARGET veltrano_resources)
  # The engine flown over the genuine SRTM3 file the set-up fetches: over the square
  # and beside it.
  veltrano_add_test(srtm_flight_test
    SOURCES srtm_flight_test.cpp
    LIBS veltrano_land veltrano_gl_text veltrano_resources Qt6::Gui Qt6::OpenGL
    GUI)
  target_compile_definitions(srtm_flight_test PRIVATE VELTRANO_SOURCES_DIR="${VELTRANO_SOURCES_DIR}")
endif()
