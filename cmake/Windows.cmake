# What a Windows build needs beyond the portable setup: the system libraries
# of the back end, the UTF-8 code page for every program, and how its test
# programs run under an emulator (Wine) when cross-built.

# Windows 7 API level; UTF-16 ("W") calls only.
set(KESTRUNE_WINDOWS_DEFINITIONS _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
    WIN32_LEAN_AND_MEAN)
set(KESTRUNE_WINDOWS_LIBRARIES advapi32 ole32 shell32 uuid version)

# Gives a program UTF-8 as its 8-bit code page, so that main() receives its
# arguments as UTF-8 and the 8-bit system calls carry any text, as on POSIX.
function(kestrune_use_utf8_code_page target)
    set(resource ${CMAKE_BINARY_DIR}/generated/${target}-utf8.rc)
    file(CONFIGURE OUTPUT ${resource} CONTENT
        "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${KESTRUNE_WINDOWS_CMAKE_DIR}/Utf8CodePage.manifest\"\n")
    target_sources(${target} PRIVATE ${resource})
endfunction()
set(KESTRUNE_WINDOWS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The fonts the offscreen platform draws with in the tests under the emulator.
# On Windows it reads no system fonts, only those of one folder
# (QT_QPA_FONTDIR, which the test programs set: Wine passes no QT_ variable
# on): without any, every text measures as boxes and no layout test means
# anything. The Linux tests draw with the same DejaVu Sans (Debian's
# fonts-dejavu-core).
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(KESTRUNE_TEST_FONT_DIR ${CMAKE_BINARY_DIR}/test-fonts)
    file(GLOB test_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
        /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
    if(NOT test_fonts)
        message(FATAL_ERROR "The Windows tests need DejaVu Sans (Debian's fonts-dejavu-core)")
    endif()
    file(COPY ${test_fonts} DESTINATION ${KESTRUNE_TEST_FONT_DIR})
endif()

# A test program runs as the program does (UTF-8 code page) and, under the
# emulator, finds Qt's DLLs (and through them Qt's plugins) in Qt's own
# folder.
function(kestrune_prepare_test_program target)
    kestrune_use_utf8_code_page(${target})
    # GCC 12 at -O3 takes `"\"" + text.toStdString()` for an overlapping copy
    # (GCC bug 105329), which the tests write often.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        get_target_property(core Qt6::Core LOCATION)
        get_filename_component(qt_bin ${core} DIRECTORY)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
            "env;WINEPATH=Z:${qt_bin};${CMAKE_CROSSCOMPILING_EMULATOR}")
    endif()
endfunction()
