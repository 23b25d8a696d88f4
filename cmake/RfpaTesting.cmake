# rfpa_add_test(<name> [QTEST|GTEST] [MANUAL] SOURCES ... LIBS ...)
# One executable per test file; every test runs headless and finds the programs it starts in RFPA_BIN_DIR.
# A MANUAL test is built but left out of CTest: a script runs it with what it needs.
function(rfpa_add_test name)
    cmake_parse_arguments(ARG "QTEST;GTEST;MANUAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${name} PRIVATE RFPA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(ARG_GTEST)
        find_package(GTest REQUIRED)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    else()
        target_link_libraries(${name} PRIVATE Qt6::Test)
    endif()
    if(ARG_MANUAL)
        return()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RFPA_AUDIO_OUTPUT=null;LC_ALL=C.UTF-8")
endfunction()

# rfpa_add_prompt_line_test(<name>): runs an end-to-end test once more, against a simulator that sends
# its answers with no gap, so that answers to questions asked together arrive as one chunk.
function(rfpa_add_prompt_line_test name)
    add_test(NAME ${name}_nogap COMMAND ${name})
    get_test_property(${name} TIMEOUT timeout)
    if(NOT timeout)
        set(timeout 120)
    endif()
    set_tests_properties(${name}_nogap PROPERTIES TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RFPA_AUDIO_OUTPUT=null;LC_ALL=C.UTF-8;RFPA_TXSIM_REPLY_GAP=0")
endfunction()
