# The whole program driven by decoded terminal input; included by tests/fuzz/CMakeLists.txt.
z38_fuzzer(fuzz_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_program.cpp
           DEPS z38_program z38_term z38_samples)
