# Tests of a Windows build without Qt: the platform contract tests (the
# sources every back end shares, tests/platform/*ContractTest.cpp), the
# Windows back end's own tests (tests/platform/win32/) and the store tool's
# test, on Qt-free fixtures (tests/support/BackEndFixtures.h). Under a cross
# build they run through CMAKE_CROSSCOMPILING_EMULATOR (Wine).

kestrune_find_gtest()
include(GoogleTest)

file(GLOB KESTRUNE_CONTRACT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/*ContractTest.cpp)
file(GLOB KESTRUNE_WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/win32/*.cpp)
file(GLOB KESTRUNE_WINDOWS_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/win32/*.cpp)

# A program with the same version resource as Kestrune.exe, for the tests
# that read it back (Kestrune.exe itself needs Qt).
add_executable(kestrune_own_record_probe ${CMAKE_SOURCE_DIR}/tests/platform/win32/probe/main.cpp)
kestrune_add_version_resource(kestrune_own_record_probe)

add_library(kestrune_contract_support STATIC ${KESTRUNE_WINDOWS_TEST_SUPPORT})
target_link_libraries(kestrune_contract_support PUBLIC kestrune_platform GTest::gtest)
target_include_directories(kestrune_contract_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(kestrune_contract_support PUBLIC
    KESTRUNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ${KESTRUNE_VERSION_DEFINITIONS}
    KESTRUNE_REG_PATH="$<TARGET_FILE:kestrune-reg>"
    KESTRUNE_OWN_RECORD_PROBE="$<TARGET_FILE:kestrune_own_record_probe>")

add_executable(test_platform ${KESTRUNE_CONTRACT_TESTS} ${KESTRUNE_WINDOWS_TESTS})
target_link_libraries(test_platform PRIVATE kestrune_contract_support GTest::gtest_main)
add_dependencies(test_platform kestrune-reg kestrune_own_record_probe)
# Discovered when ctest runs, so that building needs no Wine.
gtest_discover_tests(test_platform DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 120)

# The resource as Python's pefile reads it, beside what Windows reads
# (Debian's python3-pefile, for the system's Python).
find_program(KESTRUNE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(KESTRUNE_PYTHON AND CMAKE_CROSSCOMPILING)
    add_test(NAME OwnVersionRecord.ReadByPefile
        COMMAND ${KESTRUNE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/platform/win32/check_own_record.py
            $<TARGET_FILE:kestrune_own_record_probe> "${PROJECT_VERSION}.${KESTRUNE_BUILD_NUMBER}"
            "${PROJECT_VERSION}")
endif()
