# Quick-entry reading (target: at most 20 µs per title) and notification framing and parsing (target: at
# least 200 MB/s). Run: bin/quickentry_bench, bin/packet_bench.
add_executable(quickentry_bench ${CMAKE_CURRENT_LIST_DIR}/quickentry_bench.cpp)
target_link_libraries(quickentry_bench PRIVATE orvocore benchmark::benchmark)
add_executable(packet_bench ${CMAKE_CURRENT_LIST_DIR}/packet_bench.cpp)
target_link_libraries(packet_bench PRIVATE orvocore benchmark::benchmark)
