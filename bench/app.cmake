# Start-up time, memory and idle CPU of the program (bench/app_bench.sh runs it and reports).
if(ORVO_BUILD_GUI)
    add_executable(app_window_bench ${CMAKE_CURRENT_LIST_DIR}/app_window_bench.cpp)
    target_link_libraries(app_window_bench PRIVATE orvoplan_ui)
endif()
