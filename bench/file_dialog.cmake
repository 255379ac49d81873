# The file dialog opening on 100,000 files against ten, and a highlight step in each.
find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(file_dialog_bench ${CMAKE_CURRENT_SOURCE_DIR}/file_dialog.cpp)
    target_link_libraries(file_dialog_bench PRIVATE z38_program benchmark::benchmark z38_warnings)
endif()
