# The GPX and KML writers: every reader fixture written and read back, the
# edge cases, selections and the atomic save. xmllint and GPSBabel check the
# written files (scripts/setup.sh installs them).
veltrano_add_test(geo_writer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/geo_writer_test.cpp LIBS veltrano_formats)
