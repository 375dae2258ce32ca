# Start-up time, memory and idle wakeups of the program beside two bare Qt programs (bench/app_bench.sh runs
# them all and reports).
if(ORVO_BUILD_GUI)
    add_executable(app_window_bench ${CMAKE_CURRENT_LIST_DIR}/app_window_bench.cpp)
    target_include_directories(app_window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(app_window_bench PRIVATE orvoplan_ui)
    orvo_startup_order(app_window_bench)
    # The yardsticks link only what they need, so that their memory is a bare Qt program's.
    add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
    target_include_directories(bare_window PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(bare_window PRIVATE Qt6::Widgets)
    add_executable(bare_page ${CMAKE_CURRENT_LIST_DIR}/bare_page.cpp)
    target_link_libraries(bare_page PRIVATE Qt6::WebEngineWidgets)
endif()
add_executable(pss_among ${CMAKE_CURRENT_LIST_DIR}/pss_among.cpp)
