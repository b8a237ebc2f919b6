client_bench(bench_media SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_media.cpp LIBS client_core client_sdl ogg_writer)
target_compile_definitions(bench_media PRIVATE CLIENT_SOUND_DIR="${CLIENT_SOUND_DIR}"
                           CLIENT_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
add_dependencies(bench_media placeholder-sounds)
