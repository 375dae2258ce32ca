# A synchronisation run with nothing to do over 2,000 events and 500 to-dos against the local service
# (run: bin/icalsync_bench [runs]).
if(TARGET orvo_testsupport_service)
    add_executable(icalsync_bench ${CMAKE_CURRENT_LIST_DIR}/icalsync_bench.cpp)
    target_include_directories(icalsync_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(icalsync_bench PRIVATE ORVO_TEST_DATA="")
    target_link_libraries(icalsync_bench PRIVATE orvocore orvo_testsupport_service)
endif()
