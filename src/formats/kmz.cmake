target_sources(veltrano_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kmz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kmz.h
)
