# Windows: the programs with what they need to run beside them, in one
# folder as a deployment tool lays it out, and the NSIS installer made from
# that folder (`cpack` in the build folder, or scripts/package-windows.sh).

install(TARGETS kestrune kestrune-report kestrune-reg RUNTIME DESTINATION .)
# The update check's network module, beside the programs that load it.
install(TARGETS kestrune_network LIBRARY DESTINATION . RUNTIME DESTINATION .)
# The schemas of kestrune-report --format json, and with --check or --mend.
install(FILES ${CMAKE_SOURCE_DIR}/docs/report.schema.json
    ${CMAKE_SOURCE_DIR}/docs/shell-entries.schema.json DESTINATION .)

# What a deployment tool puts beside them: the DLLs of the Qt modules the
# programs use, Qt's plugins that the program loads (the platform
# integration, the native style and the TLS backend of https, schannel, each
# in the folder of its type, where Qt looks beside the program; its only
# pictures are PNG files, which Qt reads without a plugin), and the
# compiler's runtime DLLs.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
    RUNTIME DESTINATION . LIBRARY DESTINATION .)
foreach(plugin Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin
        Qt6::QSchannelBackendPlugin)
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    install(IMPORTED_RUNTIME_ARTIFACTS ${plugin} LIBRARY DESTINATION ${type})
endforeach()
if(MINGW)
    # libgcc comes as libgcc_s_seh-1.dll (x86_64) or libgcc_s_dw2-1.dll (i686).
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
            file(REAL_PATH "${found}" found)
            install(FILES "${found}" DESTINATION .)
        endif()
    endforeach()
endif()
# What is shipped goes without its symbols: the compiler's runtime comes with
# them (libstdc++-6.dll is 23 MB so, 2 MB without), and the strip that CPack
# asks for covers only the programs built here.
if(CMAKE_STRIP)
    install(CODE "set(KESTRUNE_STRIP \"${CMAKE_STRIP}\")")
    install(CODE [[
        if(CMAKE_INSTALL_DO_STRIP)
            file(GLOB_RECURSE shipped "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
            foreach(library IN LISTS shipped)
                execute_process(COMMAND "${KESTRUNE_STRIP}" --strip-unneeded "${library}"
                    RESULT_VARIABLE failed)
                if(failed)
                    message(FATAL_ERROR "could not strip ${library}")
                endif()
            endforeach()
        endif()
    ]])
endif()

# The installer: Kestrune-<version>-<arch>-setup.exe, into Program Files
# (the 32-bit one into the 32-bit Program Files), with a Start-menu folder
# and an uninstaller registered with the system, made from the project's
# NSIS template (dist/windows/NSIS.template.in): it removes an older
# version first, changes nothing while Kestrune runs, and writes nothing
# under the suite maker's key. The uninstaller removes the files it
# installed, one by one, and folders only when empty.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KESTRUNE_ARCH x86_64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # A 64-bit installer, so that it runs where only 64-bit programs do and
    # writes the 64-bit view of the registry.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
else()
    set(KESTRUNE_ARCH i686)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
    set(CPACK_NSIS_DEFINES "Target x86-unicode")
endif()
list(PREPEND CMAKE_MODULE_PATH ${KESTRUNE_WINDOWS_DIST_DIR})
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Kestrune)
set(CPACK_PACKAGE_VENDOR "${KESTRUNE_RECORD_COMPANY}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintenance utility of the Sonavel music suite")
set(CPACK_PACKAGE_FILE_NAME "Kestrune-${PROJECT_VERSION}-${KESTRUNE_ARCH}-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kestrune)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kestrune)
set(CPACK_PACKAGE_EXECUTABLES Kestrune "Kestrune")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "${KESTRUNE_RECORD_PRODUCT_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${KESTRUNE_RECORD_PRODUCT_NAME}")
set(CPACK_NSIS_MUI_ICON "${KESTRUNE_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${KESTRUNE_WINDOWS_ICON}")
set(CPACK_NSIS_URL_INFO_ABOUT "https://www.sonavel.example/")
set(CPACK_NSIS_CONTACT "info@sonavel.example")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# What the template takes beyond CPack's own: the installer's version
# record and the program the finish page runs.
set(CPACK_KESTRUNE_FILE_VERSION "${KESTRUNE_RECORD_FILE_VERSION}")
set(CPACK_KESTRUNE_COPYRIGHT "${KESTRUNE_RECORD_COPYRIGHT}")
set(CPACK_KESTRUNE_PROGRAM Kestrune.exe)
set(CPACK_STRIP_FILES ON)
# The NSIS lines above reach the installer script exactly as written.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
