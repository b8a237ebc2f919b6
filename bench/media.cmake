client_bench(bench_media SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_media.cpp LIBS client_runtime)
