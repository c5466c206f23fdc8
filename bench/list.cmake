# Opening a long project list (run it under Wine for the Windows figure).
add_executable(orvbench_list_load ${CMAKE_CURRENT_LIST_DIR}/list_load_bench.cpp)
target_link_libraries(orvbench_list_load PRIVATE orv_project)
