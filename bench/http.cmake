# CHttpClient against a bare libcurl easy GET of the same local address (run: bin/httpclient_bench).
add_executable(httpclient_bench ${CMAKE_CURRENT_LIST_DIR}/httpclient_bench.cpp)
target_link_libraries(httpclient_bench PRIVATE orvokit benchmark::benchmark PkgConfig::CURL PkgConfig::HTTPLIB)
