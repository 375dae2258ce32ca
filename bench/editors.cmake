# Opening the event editor for an existing event, beside its three bare reads (run: bin/editor_open_bench).
if(ORVO_BUILD_GUI AND TARGET orvo_testsupport_service)
    add_executable(editor_open_bench ${CMAKE_CURRENT_LIST_DIR}/editor_open_bench.cpp)
    target_include_directories(editor_open_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(editor_open_bench PRIVATE orvoplan_ui orvo_testsupport_service benchmark::benchmark)
endif()
