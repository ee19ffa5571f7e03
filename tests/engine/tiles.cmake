veltrano_add_test(tiles_test
  SOURCES tile_grid_test.cpp tile_formats_test.cpp tile_sources_test.cpp tile_imagery_generator_test.cpp
  LIBS veltrano_tiles ZLIB::ZLIB)
