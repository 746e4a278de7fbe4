# GoogleTest for the test programs, and how each one's tests reach ctest.

# GTest::gtest from an installed package, else from GoogleTest's sources
# (Debian's googletest package puts them in /usr/src/googletest; a cross
# build has no package for its target).
find_package(GTest QUIET)
if(NOT GTest_FOUND AND NOT TARGET GTest::gtest)
    set(KESTRUNE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
    if(NOT EXISTS ${KESTRUNE_GTEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest: no package and no sources in ${KESTRUNE_GTEST_SOURCE_DIR}")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KESTRUNE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest is not ours to hold to our warnings.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
    if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
endif()
include(GoogleTest)

# The suites whose cases each need a process of their own (see
# cmake/GoogleTestSuites.cmake); every other suite runs in one. None so far:
# each suite gives the same results in one process as case by case, on
# Linux and under Wine (where a listener gives each case its sandbox).
set(KESTRUNE_EACH_CASE_ALONE "")

# Registers the tests of a test program with ctest, run on the offscreen Qt
# platform: an entry per suite (cmake/GoogleTestSuites.cmake). They are
# listed when ctest runs (through the emulator in a cross build), when the
# program is newer than the list.
function(kestrune_add_tests target)
    if(COMMAND kestrune_prepare_test_program)
        kestrune_prepare_test_program(${target})
    endif()
    if(COMMAND kestrune_precompile)
        kestrune_precompile(${target})
    endif()
    get_property(executor TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(tests_file ${base}_suites.cmake)
    set(program $<TARGET_FILE:${target}>)
    set(arguments "")
    foreach(variable IN ITEMS
            "KESTRUNE_TEST_EXECUTABLE|${program}"
            "KESTRUNE_TEST_EXECUTOR|${executor}"
            "KESTRUNE_TEST_WORKING_DIR|${CMAKE_CURRENT_BINARY_DIR}"
            "KESTRUNE_EACH_CASE_ALONE|${KESTRUNE_EACH_CASE_ALONE}"
            "KESTRUNE_TEST_ENVIRONMENT|QT_QPA_PLATFORM=offscreen"
            "KESTRUNE_SUITE_TIMEOUT|300"
            "KESTRUNE_CASE_TIMEOUT|120"
            "KESTRUNE_DISCOVERY_TIMEOUT|120"
            "KESTRUNE_CTEST_FILE|${tests_file}")
        string(REPLACE "|" ";" pair "${variable}")
        list(POP_FRONT pair name)
        string(APPEND arguments "    set(${name} [==[${pair}]==])\n")
    endforeach()
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT
        "if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${tests_file}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${program}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE})
${arguments}    include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GoogleTestSuites.cmake]==])
  endif()
  include([==[${tests_file}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
