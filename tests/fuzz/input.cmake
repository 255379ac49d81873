# The terminal's key and mouse decoder; included by tests/fuzz/CMakeLists.txt.
z38_fuzzer(fuzz_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_input.cpp DEPS z38_term)
