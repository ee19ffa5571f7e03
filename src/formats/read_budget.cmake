# The memory budget of a read.
target_sources(veltrano_formats PRIVATE ${CMAKE_CURRENT_LIST_DIR}/read_budget.cpp)
