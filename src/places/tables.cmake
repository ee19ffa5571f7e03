# Country and region tables: the "COUNTRIES" and "ADMIN1CODES" resources
# loaded into sorted lists.
add_library(veltrano_place_tables STATIC ${CMAKE_CURRENT_LIST_DIR}/country_tables.cpp)
target_include_directories(veltrano_place_tables PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltrano_place_tables
  PUBLIC veltrano_resource_lookup
  PRIVATE ZLIB::ZLIB)
