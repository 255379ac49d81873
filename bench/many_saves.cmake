# Reports of 10,000 save files in one command against the floor of such a report, a program that
# only reads the same files and writes as many bytes (docs/benchmarks.md).
add_executable(bench_report_floor ${CMAKE_CURRENT_LIST_DIR}/report_floor.c)
target_link_libraries(bench_report_floor PRIVATE z38_warnings)
add_executable(bench_many_saves ${CMAKE_CURRENT_LIST_DIR}/many_saves.cpp)
target_link_libraries(bench_many_saves PRIVATE z38_warnings)
target_compile_definitions(bench_many_saves PRIVATE Z38_DEFAULT_BINARY="${PROJECT_BINARY_DIR}/z38"
                           Z38_FLOOR_BINARY="$<TARGET_FILE:bench_report_floor>"
                           Z38_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(bench_many_saves z38 bench_report_floor)
