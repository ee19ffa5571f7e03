# Elevation from SRTM height files: the folder and the tiles over a made-up
# relief.
veltrano_add_test(srtm_test
  SOURCES srtm_files_test.cpp
  LIBS veltrano_tiles ZLIB::ZLIB)

if(TARGET veltrano_resources)
  # The genuine SRTM3 file the set-up fetches, over the built-in relief, and
  # veltrano-tiles reporting on a folder of height files.
  veltrano_add_test(srtm_data_test
    SOURCES srtm_data_test.cpp
    LIBS veltrano_tiles veltrano_resources ZLIB::ZLIB)
  target_compile_definitions(srtm_data_test PRIVATE VELTRANO_SOURCES_DIR="${VELTRANO_SOURCES_DIR}"
                             VELTRANO_TILES_TOOL="$<TARGET_FILE:veltrano-tiles>")
  add_dependencies(srtm_data_test veltrano-tiles)

  # The engine flown over the genuine square and beside it.
  veltrano_add_test(srtm_flight_test
    SOURCES srtm_flight_test.cpp
    LIBS veltrano_land veltrano_gl_text veltrano_resources Qt6::Gui Qt6::OpenGL
    GUI)
  target_compile_definitions(srtm_flight_test PRIVATE VELTRANO_SOURCES_DIR="${VELTRANO_SOURCES_DIR}")
endif()
