# A key in a text box holding 10 to 40,000 characters, and a paste into the file dialog's File
# Name box: the cost of editing must not grow with the text.
find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(text_box_bench ${CMAKE_CURRENT_SOURCE_DIR}/text_box.cpp)
    target_link_libraries(text_box_bench PRIVATE z38_program benchmark::benchmark z38_warnings)
endif()
