# What a Windows build needs beyond the portable setup: the system libraries
# of the back end, what every program carries as resources, and how its test
# programs run under an emulator (Wine) when cross-built.

# Windows 7 API level; UTF-16 ("W") calls only.
set(KESTRUNE_WINDOWS_DEFINITIONS _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
    WIN32_LEAN_AND_MEAN)
set(KESTRUNE_WINDOWS_LIBRARIES advapi32 ole32 shell32 uuid version)

# What every program tells Windows about itself (dist/windows/): the
# manifest (its rights, the Windows versions it is written for, DPI
# awareness, long paths, Common Controls 6 and UTF-8 as its 8-bit code
# page), and for the programs we ship the icon and a version record.
set(KESTRUNE_WINDOWS_DIST_DIR ${CMAKE_SOURCE_DIR}/dist/windows)
set(KESTRUNE_WINDOWS_MANIFEST ${KESTRUNE_WINDOWS_DIST_DIR}/Kestrune.manifest)
set(KESTRUNE_WINDOWS_ICON ${KESTRUNE_WINDOWS_DIST_DIR}/kestrune.ico)

# The manifest alone, for the test programs, so that they run as the
# programs do.
function(kestrune_add_manifest target)
    set(resource ${CMAKE_BINARY_DIR}/generated/${target}-manifest.rc)
    file(CONFIGURE OUTPUT ${resource} CONTENT
        "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${KESTRUNE_WINDOWS_MANIFEST}\"\n")
    target_sources(${target} PRIVATE ${resource})
endfunction()

# Manifest, icon and version record of a shipped program: the record's
# fields are the KESTRUNE_RECORD_ variables of the caller, with the
# program's own description and internal name, and its file name as the
# build gives it.
function(kestrune_add_program_resources target description internal_name)
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
        set(output_name ${target})
    endif()
    set(KESTRUNE_RECORD_DESCRIPTION "${description}")
    set(KESTRUNE_RECORD_INTERNAL_NAME "${internal_name}")
    set(KESTRUNE_RECORD_ORIGINAL_FILENAME "${output_name}${CMAKE_EXECUTABLE_SUFFIX}")
    string(REPLACE "." "," KESTRUNE_RECORD_FILE_VERSION_COMMAS "${KESTRUNE_RECORD_FILE_VERSION}")
    string(REPLACE "." "," KESTRUNE_RECORD_PRODUCT_VERSION_COMMAS "${KESTRUNE_RECORD_PRODUCT_VERSION}.0")
    set(resource ${CMAKE_BINARY_DIR}/generated/${target}.rc)
    configure_file(${KESTRUNE_WINDOWS_DIST_DIR}/Program.rc.in ${resource} @ONLY)
    target_sources(${target} PRIVATE ${resource})
    # windres reads the manifest and the icon; a change to either rebuilds.
    set_property(SOURCE ${resource} APPEND PROPERTY OBJECT_DEPENDS
        ${KESTRUNE_WINDOWS_MANIFEST} ${KESTRUNE_WINDOWS_ICON})
endfunction()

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

# A test program runs as the program does (its manifest) and, under the
# emulator, finds Qt's DLLs (and through them Qt's plugins) in Qt's own
# folder.
function(kestrune_prepare_test_program target)
    kestrune_add_manifest(${target})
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
