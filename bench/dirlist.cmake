# Listing and filtering a directory of 100,000 files against one of ten: the file dialog's cost
# of opening on a large directory.
find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(dirlist_bench ${CMAKE_CURRENT_SOURCE_DIR}/dirlist_bench.cpp)
    target_link_libraries(dirlist_bench PRIVATE z38_system benchmark::benchmark z38_warnings)
endif()
