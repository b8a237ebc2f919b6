client_bench(bench_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp LIBS client_drive platform_sim client_core client_sdl)
