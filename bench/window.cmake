client_bench(bench_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp LIBS client_drive platform_sim client_core client_sdl)
# The client as its own process for the window benchmarks: the shipped main
# with the benchmarks' observation hook, beside the client in app/ so that it
# finds the same files.
add_executable(unit4-client-bench-probe ${PROJECT_SOURCE_DIR}/app/main.cpp ${CMAKE_CURRENT_LIST_DIR}/client_probe.cpp)
target_link_libraries(unit4-client-bench-probe PRIVATE client_core client_sdl client_drive)
set_target_properties(unit4-client-bench-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app)
add_dependencies(unit4-client-bench-probe client_stage)
add_dependencies(bench_window unit4-client-bench-probe)
target_compile_definitions(bench_window PRIVATE CLIENT_BENCH_PROBE_EXE="$<TARGET_FILE:unit4-client-bench-probe>")
target_compile_definitions(bench_window PRIVATE CLIENT_SOUND_DIR="${CLIENT_SOUND_DIR}")
add_dependencies(bench_window placeholder-sounds)
