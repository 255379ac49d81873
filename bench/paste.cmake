# What a paste and a flood of random input cost the program on a pseudo-terminal (see
# docs/benchmarks.md).
add_executable(bench_paste ${CMAKE_CURRENT_LIST_DIR}/paste.cpp)
target_link_libraries(bench_paste PRIVATE z38_e2e_harness z38_warnings)
target_compile_definitions(bench_paste PRIVATE Z38_DEFAULT_BINARY="${PROJECT_BINARY_DIR}/z38")
add_dependencies(bench_paste z38)
