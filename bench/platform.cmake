client_bench(bench_platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_platform.cpp LIBS client_platform)
