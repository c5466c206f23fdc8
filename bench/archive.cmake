# The LHA packing benchmark (lh5_compare.sh builds it in a Release tree and drives it).
add_executable(lh5_bench ${CMAKE_CURRENT_LIST_DIR}/lh5_bench.cpp)
target_link_libraries(lh5_bench PRIVATE orv_archive)
