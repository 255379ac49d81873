# The program side by side with the ncurses floor, dialog, whiptail and mc (see
# docs/benchmarks.md); bench/run builds it in Release and runs it.
add_executable(bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.c)
target_link_libraries(bench_floor PRIVATE PkgConfig::NCURSESW z38_warnings)

add_executable(bench_peers
    ${CMAKE_CURRENT_LIST_DIR}/peers/peers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/proc_sample.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/screen_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/supervisor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/test_data.cpp)
target_include_directories(bench_peers PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_peers PRIVATE z38_e2e_harness z38_warnings)
target_compile_definitions(bench_peers PRIVATE
    Z38_DEFAULT_BINARY="${PROJECT_BINARY_DIR}/z38"
    Z38_FLOOR_BINARY="$<TARGET_FILE:bench_floor>"
    Z38_BENCH_DATA="${PROJECT_BINARY_DIR}/bench-data")
add_dependencies(bench_peers z38 bench_floor)
