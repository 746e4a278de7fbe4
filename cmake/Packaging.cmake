# Install rules, the Debian package and the tests of what gets installed.
# Included after every target is defined. The installed program needs nothing
# from the build or source tree: its resources are compiled in and it keeps
# its data in the XDG folders.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
    return()
endif()
include(GNUInstallDirs)

set(KESTRUNE_APP_ID org.kestrune.Kestrune)
set(KESTRUNE_DIST_DIR ${CMAKE_SOURCE_DIR}/dist/linux)
set(KESTRUNE_DIST_BUILD_DIR ${CMAKE_BINARY_DIR}/dist)
set(KESTRUNE_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kestrune)

install(TARGETS kestrune kestrune-reg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The update check's network module, where the program looks for it.
install(TARGETS kestrune_network LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kestrune)
# The rest is for freedesktop systems: desktop entry, theme icons, AppStream,
# manual pages and the .deb.
if(APPLE)
    return()
endif()

install(FILES ${KESTRUNE_DIST_DIR}/${KESTRUNE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KESTRUNE_DIST_DIR}/${KESTRUNE_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Theme icons: the program's own 64 px picture, the other sizes drawn from
# the SVG copy of it (dist/linux/icons/render.sh).
set(KESTRUNE_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 16 22 24 32 48 64 128 256)
    if(size EQUAL 64)
        set(picture ${CMAKE_SOURCE_DIR}/resources/kestrune.png)
    else()
        set(picture ${KESTRUNE_DIST_DIR}/icons/kestrune-${size}.png)
    endif()
    install(FILES ${picture} DESTINATION ${KESTRUNE_ICON_DIR}/${size}x${size}/apps
        RENAME ${KESTRUNE_APP_ID}.png)
endforeach()
install(FILES ${KESTRUNE_DIST_DIR}/icons/kestrune.svg
    DESTINATION ${KESTRUNE_ICON_DIR}/scalable/apps RENAME ${KESTRUNE_APP_ID}.svg)

# Manual pages and the package's changelog, compressed as Debian wants them.
set(KESTRUNE_PROGRAMS kestrune kestrune-reg)
set(KESTRUNE_MANUAL_PAGES)
foreach(program ${KESTRUNE_PROGRAMS})
    configure_file(${KESTRUNE_DIST_DIR}/${program}.1.in ${KESTRUNE_DIST_BUILD_DIR}/${program}.1 @ONLY)
    list(APPEND KESTRUNE_MANUAL_PAGES ${KESTRUNE_DIST_BUILD_DIR}/${program}.1)
endforeach()
set(KESTRUNE_COMPRESSED)
foreach(file ${KESTRUNE_MANUAL_PAGES} ${KESTRUNE_DIST_DIR}/debian/changelog)
    get_filename_component(name ${file} NAME)
    set(compressed ${KESTRUNE_DIST_BUILD_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND gzip -9 --no-name --stdout ${file} > ${compressed}
        DEPENDS ${file} VERBATIM)
    list(APPEND KESTRUNE_COMPRESSED ${compressed})
endforeach()
add_custom_target(kestrune_dist_files ALL DEPENDS ${KESTRUNE_COMPRESSED})
list(FILTER KESTRUNE_COMPRESSED INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${KESTRUNE_COMPRESSED} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KESTRUNE_DIST_DIR}/debian/copyright ${KESTRUNE_DIST_BUILD_DIR}/changelog.gz
    ${CMAKE_SOURCE_DIR}/docs/report.schema.json ${CMAKE_SOURCE_DIR}/docs/shell-entries.schema.json
    DESTINATION ${KESTRUNE_PACKAGE_DOC_DIR})

# Debian package: `cpack` in the build folder, after a build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "Nalvor")
set(CPACK_PACKAGE_CONTACT "Kestrune developers <info@sonavel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintenance utility of the Sonavel music suite")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.sonavel.example/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrune looks after an installation of the Sonavel suite (Orbisk,
Mirondel, Sleevit, Talvano, Lumeric, Vendrix and Quenta). It shows where
each program is installed and what its version record says, adds and
removes the suite's folder verbs and .db file association, writes
shortcuts, checks the suite's web site for newer releases and deletes the
programs' saved settings.")
# Library dependencies come from the binaries; the Qt platform plugins and
# OpenSSL 3, which Qt's TLS backend opens for the update check's https
# addresses, are loaded at run time, so dpkg-shlibdeps cannot see them. The
# system's certificate authorities decide which servers are trusted.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)

if(BUILD_TESTING)
    # Reads a file's version record through the platform layer, as the
    # Kestrune tab does.
    add_executable(kestrune_record_probe ${CMAKE_SOURCE_DIR}/tests/install/probe/RecordProbe.cpp)
    target_link_libraries(kestrune_record_probe PRIVATE kestrune_platform)
    foreach(mode prefix deb)
        add_test(NAME install_${mode}
            COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed-program.sh ${mode}
                ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PROJECT_VERSION}.${KESTRUNE_BUILD_NUMBER}
                $<TARGET_FILE:kestrune_record_probe> ${KESTRUNE_PROGRAMS})
        # Alone: the program's searches run at idle priority, and tests
        # running beside it would starve them and stall its close.
        set_tests_properties(install_${mode} PROPERTIES TIMEOUT 280 RUN_SERIAL TRUE)
    endforeach()
endif()
