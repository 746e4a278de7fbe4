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

# Registers every test of a test program with ctest, run on the offscreen Qt
# platform. A cross build finds its tests when ctest runs, through the
# emulator, so that building needs none.
function(kestrune_add_tests target)
    set(mode POST_BUILD)
    if(CMAKE_CROSSCOMPILING)
        set(mode PRE_TEST)
    endif()
    if(COMMAND kestrune_prepare_test_program)
        kestrune_prepare_test_program(${target})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE ${mode} DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endfunction()
