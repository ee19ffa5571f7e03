# Tile grid, tile formats and the tile sources. No GL: usable by tools,
# benchmarks and tests without a display.
add_library(veltrano_tiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/srtm_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/srtm_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/srtm_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/srtm_tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_elevation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_elevation_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_generated_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_hillshade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_imagery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_imagery_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_inflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_places.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_stored_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_world_unit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/water_mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_colours.cpp
)
target_include_directories(veltrano_tiles PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_tiles PUBLIC Qt6::Core Qt6::Gui ZLIB::ZLIB veltrano_util veltrano_formats
                      veltrano_resource_lookup)
