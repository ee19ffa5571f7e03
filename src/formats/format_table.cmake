# The format table, extension table and result messages of the open-file
# window, shared with veltrano-dump.
target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/format_table.cpp
)
