veltrano_add_test(tiles_test
  SOURCES tile_grid_test.cpp tile_formats_test.cpp
  LIBS veltrano_tiles)
