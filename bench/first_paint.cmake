# Time from start to the first complete screen, on a pseudo-terminal (see docs/benchmarks.md).
add_executable(bench_first_paint ${CMAKE_CURRENT_LIST_DIR}/first_paint.cpp)
target_link_libraries(bench_first_paint PRIVATE z38_e2e_harness z38_warnings)
target_compile_definitions(bench_first_paint PRIVATE Z38_DEFAULT_BINARY="${PROJECT_BINARY_DIR}/z38")
add_dependencies(bench_first_paint z38)
