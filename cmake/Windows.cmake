# What a Windows build needs beyond the portable setup: the system libraries
# of the back end, self-contained executables, and GoogleTest built from
# source when no Windows build of it is installed.

if(MINGW)
    # libgcc, libstdc++ and winpthread inside each .exe: it runs where it is
    # copied, and under Wine without DLLs beside it.
    add_link_options(-static)
endif()

# Windows 7 API level; UTF-16 ("W") calls only.
set(KESTRUNE_WINDOWS_DEFINITIONS _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
    WIN32_LEAN_AND_MEAN)
set(KESTRUNE_WINDOWS_LIBRARIES advapi32 ole32 shell32 uuid version)

# Gives a command-line program UTF-8 as its 8-bit code page, so that main()
# receives its arguments as UTF-8 like on POSIX.
function(kestrune_use_utf8_code_page target)
    set(resource ${CMAKE_BINARY_DIR}/generated/${target}-utf8.rc)
    file(CONFIGURE OUTPUT ${resource} CONTENT
        "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${KESTRUNE_WINDOWS_CMAKE_DIR}/Utf8CodePage.manifest\"\n")
    target_sources(${target} PRIVATE ${resource})
endfunction()
set(KESTRUNE_WINDOWS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# GTest::gtest from an installed package, else from GoogleTest's sources
# (Debian's googletest package puts them in /usr/src/googletest).
macro(kestrune_find_gtest)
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
endmacro()
