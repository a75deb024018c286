# Compiler settings shared by every target of the project.

if(PB_SANITIZE)
    string(REPLACE "," ";" _pb_sanitizers "${PB_SANITIZE}")
    set(_pb_flags "")
    foreach(_s IN LISTS _pb_sanitizers)
        list(APPEND _pb_flags "-fsanitize=${_s}")
    endforeach()
    add_compile_options(${_pb_flags} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(${_pb_flags})
endif()

# Warnings are errors in the project's own code; third-party headers come in as system headers.
function(pb_target_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
        -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Werror)
endfunction()

# Test executables: GoogleTest with each test registered in CTest.
# NO_MAIN: the test brings its own main (GUI tests create their QApplication there).
function(pb_add_test name)
    cmake_parse_arguments(ARG "NO_MAIN" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    pb_target_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(NOT ARG_NO_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${name} PRIVATE PB_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/data/fixtures"
        PB_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(_labels ${ARG_LABEL})
    if(NOT _labels)
        set(_labels unit)
    endif()
    # Whatever a test keeps (backups of the terminal's phonebook) stays out of the user's home.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${_labels}" TIMEOUT 300
        ENVIRONMENT XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home)
endfunction()
