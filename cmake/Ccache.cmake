# Compiles through ccache where it is installed, unless a launcher is given
# (CMAKE_<LANG>_COMPILER_LAUNCHER) or KESTRUNE_CCACHE is off. The cache stays
# where ccache keeps it (~/.cache/ccache), outside the checkout; paths below
# the checkout are hashed relative to it, and the build folder's path not at
# all, so that a clone in another folder hits the same entries.
option(KESTRUNE_CCACHE "Compile through ccache where it is installed" ON)
find_program(KESTRUNE_CCACHE_PROGRAM ccache)
if(KESTRUNE_CCACHE AND KESTRUNE_CCACHE_PROGRAM)
    # Precompiled headers hit only when ccache overlooks their time stamps
    # and the macros defined before them (the compilers' are the same).
    set(KESTRUNE_CCACHE_LAUNCHER
        env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${KESTRUNE_CCACHE_PROGRAM})
    foreach(lang C CXX)
        if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
            set(CMAKE_${lang}_COMPILER_LAUNCHER ${KESTRUNE_CCACHE_LAUNCHER})
        endif()
    endforeach()
endif()

# The definitions that hold absolute paths of the checkout and the build
# (the test programs' KESTRUNE_SOURCE_DIR and the like) differ in every
# clone. ccache still finds a source compiled with one by its preprocessed
# text where the source does not use it, but no source of a target whose
# precompiled header was built with one. With precompiled test programs
# they go to the sources that name them, not to every source that links
# LIBRARY; a source that comes to name one is found at the next configure
# (CMake reconfigures when a test source changes).
function(kestrune_narrow_path_definitions library)
    set(names ${ARGN})
    if(NOT TARGET ${library})
        return()
    endif()
    get_target_property(definitions ${library} INTERFACE_COMPILE_DEFINITIONS)
    if(NOT definitions)
        return()
    endif()
    set(kept "")
    set(narrowed "")
    foreach(definition IN LISTS definitions)
        string(REGEX REPLACE "=.*" "" name "${definition}")
        if(name IN_LIST names)
            list(APPEND narrowed "${definition}")
        else()
            list(APPEND kept "${definition}")
        endif()
    endforeach()
    if(NOT narrowed)
        return()
    endif()
    set_property(TARGET ${library} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${kept})
    get_target_property(own ${library} COMPILE_DEFINITIONS)
    if(own)
        list(REMOVE_ITEM own ${narrowed})
        set_property(TARGET ${library} PROPERTY COMPILE_DEFINITIONS ${own})
    endif()

    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(NOT target STREQUAL library AND NOT library IN_LIST libraries)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
            if(NOT EXISTS ${source})
                continue()
            endif()
            set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
            file(READ ${source} text)
            foreach(definition IN LISTS narrowed)
                string(REGEX REPLACE "=.*" "" name "${definition}")
                string(FIND "${text}" "${name}" at)
                if(at GREATER -1)
                    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY
                        COMPILE_DEFINITIONS "${definition}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
if(KESTRUNE_PCH_TESTS)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrune_narrow_path_definitions
        kestrune_test_support KESTRUNE_SOURCE_DIR KESTRUNE_BINARY_DIR KESTRUNE_EXECUTABLE_PATH
        KESTRUNE_REG_PATH KESTRUNE_TEST_FONT_DIR)
endif()
