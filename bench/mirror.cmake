# The mirroring benchmark's Windows programs (bench/run.sh drives them): the floor, a mirror
# that does only the unavoidable work, and the silent receiver of the engine's reports.
if(ORV_WIN32)
    add_executable(orvbench_floor floor_win.cpp)
    target_link_options(orvbench_floor PRIVATE -municode)

    # One run through Orvane.exe itself (its receiving side: progress window, log, mailbox).
    add_executable(orvbench_resident resident_win.cpp)
    target_link_libraries(orvbench_resident PRIVATE orv_common)
    target_link_options(orvbench_resident PRIVATE -municode)

    add_executable(orvbench_receiver receiver_win.cpp)
    target_link_libraries(orvbench_receiver PRIVATE orv_report orv_common)
    target_link_options(orvbench_receiver PRIVATE -municode)
endif()

# What each file-system call costs under this Wine (bench/run.sh calls).
if(ORV_WIN32)
    add_executable(orvbench_calls calls_win.cpp)
    target_link_libraries(orvbench_calls PRIVATE orv_common)
    target_link_options(orvbench_calls PRIVATE -municode)
endif()

# The preview window over a long plan: its opening and scrolling after the engine's planning.
if(ORV_WIN32)
    add_executable(orvbench_preview_open preview_open_win.cpp)
    target_link_libraries(orvbench_preview_open PRIVATE orv_preview)
    target_link_options(orvbench_preview_open PRIVATE -municode)
endif()
