client_bench(bench_platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_platform.cpp LIBS client_platform client_http_curl platform_sim)
