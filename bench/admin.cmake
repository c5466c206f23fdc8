# The administrator password's key derivation (run it under Wine for the Windows figure).
add_executable(orvbench_admin_password ${CMAKE_CURRENT_LIST_DIR}/admin_password_bench.cpp)
target_link_libraries(orvbench_admin_password PRIVATE orv_admin_core)
if(ORV_WIN32)
    target_link_libraries(orvbench_admin_password PRIVATE bcrypt)
endif()
