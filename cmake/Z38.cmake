# Shared compile settings and the helpers every folder uses.

add_library(z38_warnings INTERFACE)
target_compile_options(z38_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wsign-conversion -Werror)
# GCC 12 at -O3 reports std::string concatenation as overlapping memcpy (GCC bug 105651), so a
# Release build would stop on library code that is correct.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(z38_warnings INTERFACE -Wno-restrict)
endif()

# Every page of the program's code is memory of every start (the kernel maps a file's pages in
# blocks around each one touched), so a Release build is made as Debian builds its packages, -O2
# (CMake's -O3 makes a program a quarter larger and no faster here), and each function and datum
# has a section of its own, for the link to drop what nothing calls (docs/benchmarks.md).
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
add_compile_options(-ffunction-sections -fdata-sections)

if(Z38_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(Z38_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# z38_library(name SOURCES ... DEPS ...): one static library of the program.
function(z38_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE z38_warnings)
endfunction()

# z38_test(name SOURCES ... DEPS ... [COVERS folder...] [LABELS ...]): one GoogleTest binary,
# each test run by CTest. Every test is labelled with its folder under tests/ and with each
# folder of src/ named in COVERS, whose code it also holds to its behaviour, so that
# `ctest -L '^forms$'` runs every test that catches a fault in src/forms.
function(z38_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;COVERS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main z38_warnings)
    # The program's path reaches every test through its environment (a spawned program's tests
    # can be pointed elsewhere); both paths are also compiled in.
    target_compile_definitions(${name} PRIVATE Z38_BINARY_DEFAULT="${PROJECT_BINARY_DIR}/z38"
                               Z38_SOURCE_DIR_DEFAULT="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                         TEST_LIST ${name}_TESTS
                         PROPERTIES ENVIRONMENT "Z38_BINARY=${PROJECT_BINARY_DIR}/z38")
    # The labels are set once the tests are known: a list of them would not pass through the
    # discovery's properties whole.
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(labels ${folder} ${ARG_COVERS} ${ARG_LABELS})
    list(REMOVE_DUPLICATES labels)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${script} "foreach(t IN LISTS ${name}_TESTS)\n"
                         "    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\")\n"
                         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
