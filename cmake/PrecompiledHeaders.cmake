# Precompiled headers: the Qt and GoogleTest headers that most sources of a
# target include, parsed once per target instead of once per source.
# KESTRUNE_PCH=OFF builds without. The test programs take one only with
# KESTRUNE_PCH_TESTS: it saves them a fifth of their compile time, but with
# it GCC 12 warns of array bounds in std::string code that it does not warn
# of otherwise, and a source's path definitions must stay off the others'
# command lines (cmake/Ccache.cmake) for it to hit the cache in a clone.
option(KESTRUNE_PCH "Precompile the common headers of the libraries" ON)
option(KESTRUNE_PCH_TESTS "Precompile the common headers of the test programs too" OFF)

set(KESTRUNE_PCH_QT
    <QApplication> <QDir> <QFile> <QFileInfo> <QLabel> <QPushButton> <QString> <QStringList>
    <QTimer> <QWidget>)
set(KESTRUNE_PCH_GTEST <gtest/gtest.h>)

# Precompiles for TARGET what it can include: Qt's headers where it links
# Qt Widgets, GoogleTest's where it links GoogleTest (directly or through a
# library of ours). A target without Qt gets none: the standard headers
# alone pay little, and forced on every source they let argument-dependent
# lookup find std:: functions (std::quoted) over a source's own.
function(kestrune_precompile target)
    if(NOT KESTRUNE_PCH)
        return()
    endif()
    set(headers "")
    set(pending ${target})
    set(seen "")
    set(qt OFF)
    set(gtest OFF)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6?::Widgets$")
            set(qt ON)
        elseif(current MATCHES "^GTest::gtest$|^gtest$")
            set(gtest ON)
        elseif(TARGET ${current} AND NOT current MATCHES "::")
            get_target_property(libraries ${current} LINK_LIBRARIES)
            if(libraries)
                list(APPEND pending ${libraries})
            endif()
        endif()
    endwhile()
    if(NOT qt)
        return()
    endif()
    list(APPEND headers ${KESTRUNE_PCH_QT})
    if(gtest)
        list(APPEND headers ${KESTRUNE_PCH_GTEST})
    endif()
    # The header costs as much to build as it saves on about ten sources:
    # the test programs, of fewer sources each but built alike, share the
    # first one's.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND gtest)
        if(NOT KESTRUNE_PCH_TESTS)
            return()
        endif()
        get_property(first GLOBAL PROPERTY KESTRUNE_TEST_PCH_TARGET)
        if(first)
            target_precompile_headers(${target} REUSE_FROM ${first})
            return()
        endif()
        set_property(GLOBAL PROPERTY KESTRUNE_TEST_PCH_TARGET ${target})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Every library of the top folder too, once all are defined, that has
# enough sources to pay for its header.
function(kestrune_precompile_libraries)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(type STREQUAL "STATIC_LIBRARY" AND count GREATER_EQUAL 20)
            kestrune_precompile(${target})
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrune_precompile_libraries)
