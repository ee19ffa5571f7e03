# Country and region tables: the parsing helpers, the built-in tables, and
# small table resources of the test's own for missing, empty and damaged data.
veltrano_add_test(places_tables_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/country_tables_test.cpp
  LIBS veltrano_place_tables veltrano_resources)

set(table_fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures/places)
set_source_files_properties(${table_fixtures}/empty_table PROPERTIES QT_RESOURCE_ALIAS TESTEMPTYTABLE)
set_source_files_properties(${table_fixtures}/damaged_table.zlib PROPERTIES QT_RESOURCE_ALIAS TESTDAMAGEDTABLE)
set_source_files_properties(${table_fixtures}/line_ends_table.zlib PROPERTIES QT_RESOURCE_ALIAS TESTLINEENDSTABLE)
qt_add_resources(places_tables_tests table_fixtures
  PREFIX /veltrano
  FILES ${table_fixtures}/empty_table ${table_fixtures}/damaged_table.zlib ${table_fixtures}/line_ends_table.zlib)
