veltrano_add_test(tiles_test
  SOURCES tile_grid_test.cpp tile_formats_test.cpp tile_sources_test.cpp tile_imagery_generator_test.cpp
    tile_relief_test.cpp
  LIBS veltrano_tiles ZLIB::ZLIB)

# Real places checked against the real data: needs the built-in resources.
if(TARGET veltrano_resources)
  veltrano_add_test(tiles_data_test
    SOURCES tile_data_test.cpp tile_tool_test.cpp
    LIBS veltrano_tiles veltrano_resources)
  target_compile_definitions(tiles_data_test PRIVATE VELTRANO_TILES_TOOL="$<TARGET_FILE:veltrano-tiles>")
  add_dependencies(tiles_data_test veltrano-tiles)
endif()
