# Included by ctest (through the file kestrune_add_tests writes): lists the
# tests of a test program and registers one ctest entry per test suite,
# `Suite.*`, which runs the suite's cases in one process; the cases of the
# suites named in KESTRUNE_EACH_CASE_ALONE get an entry each, `Suite.Case`.
# Starting a test program costs more than most of its tests do, under Wine
# most of all.
#
# Expects KESTRUNE_TEST_EXECUTABLE, KESTRUNE_TEST_EXECUTOR (a list, may be
# empty), KESTRUNE_TEST_WORKING_DIR, KESTRUNE_EACH_CASE_ALONE (suite names),
# KESTRUNE_TEST_ENVIRONMENT, KESTRUNE_SUITE_TIMEOUT, KESTRUNE_CASE_TIMEOUT,
# KESTRUNE_DISCOVERY_TIMEOUT and KESTRUNE_CTEST_FILE.

cmake_policy(VERSION 3.25)

function(kestrune_write_suite_tests)
    execute_process(
        COMMAND ${KESTRUNE_TEST_EXECUTOR} "${KESTRUNE_TEST_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${KESTRUNE_TEST_WORKING_DIR}"
        TIMEOUT ${KESTRUNE_DISCOVERY_TIMEOUT}
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        string(REPLACE "\n" "\n    " output "${output}${errors}")
        message(FATAL_ERROR
            "Listing the tests of ${KESTRUNE_TEST_EXECUTABLE} failed (${result}):\n    ${output}")
    endif()

    # The listing: "Suite." lines (with "  # TypeParam = ..." after a typed
    # suite's), each followed by its cases indented ("  Case", with
    # "  # GetParam() = ..." after a parameterised one's).
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  #.*" "" line "${line}")
        if(line MATCHES "^([^ ]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(cases_${suite} "")
        elseif(line MATCHES "^  ([^ ]+)$" AND suite)
            list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
        endif()
    endforeach()

    set(script "")
    set(runner "")
    foreach(part IN LISTS KESTRUNE_TEST_EXECUTOR ITEMS "${KESTRUNE_TEST_EXECUTABLE}")
        string(APPEND runner " [==[${part}]==]")
    endforeach()
    # A filter that no test matches is a fault of the listing, not a pass.
    set(none_run "Running 0 tests from 0 test suites")
    foreach(suite IN LISTS suites)
        if(suite MATCHES "^DISABLED_")
            continue()
        endif()
        if(suite IN_LIST KESTRUNE_EACH_CASE_ALONE)
            set(names "")
            foreach(case IN LISTS cases_${suite})
                if(NOT case MATCHES "^DISABLED_")
                    list(APPEND names "${suite}.${case}")
                endif()
            endforeach()
            set(timeout ${KESTRUNE_CASE_TIMEOUT})
            set(skipped " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
        else()
            # A suite's entry passes with skipped cases among the passing ones
            # (their lines are in the output); ctest would take a skip
            # pattern over failures.
            set(names "${suite}.*")
            set(timeout ${KESTRUNE_SUITE_TIMEOUT})
            set(skipped "")
        endif()
        foreach(name IN LISTS names)
            string(APPEND script
                "add_test([==[${name}]==]${runner} [==[--gtest_filter=${name}]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES"
                " WORKING_DIRECTORY [==[${KESTRUNE_TEST_WORKING_DIR}]==]"
                " ENVIRONMENT [==[${KESTRUNE_TEST_ENVIRONMENT}]==] TIMEOUT ${timeout}"
                " FAIL_REGULAR_EXPRESSION [==[${none_run}]==]${skipped})\n")
        endforeach()
    endforeach()
    file(WRITE "${KESTRUNE_CTEST_FILE}" "${script}")
endfunction()

kestrune_write_suite_tests()
