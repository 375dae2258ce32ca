# Load client for the local service (run by bench/localservice_bench.sh).
find_package(Threads REQUIRED)
add_executable(orvoservice_load ${CMAKE_CURRENT_LIST_DIR}/localservice_load.cpp)
target_link_libraries(orvoservice_load PRIVATE PkgConfig::HTTPLIB Threads::Threads)
