# One save of the run log against the size of the log file (run it under Wine for Windows).
add_executable(orvbench_log_save ${CMAKE_CURRENT_LIST_DIR}/log_save_bench.cpp)
target_link_libraries(orvbench_log_save PRIVATE orv_resident_core)
