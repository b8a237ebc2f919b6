client_bench(bench_runtime SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_runtime.cpp LIBS client_drive platform_sim)
