# The restore window's catalogue and search on a large project (a storage held in memory).
add_executable(orvbench_restore_search ${CMAKE_CURRENT_LIST_DIR}/restore_search_bench.cpp)
target_link_libraries(orvbench_restore_search PRIVATE orv_restore_core)
