# Windows: the programs with what they need to run beside them, in one
# folder as a deployment tool lays it out, and the NSIS installer made from
# that folder (`cpack` in the build folder, or scripts/package-windows.sh).

install(TARGETS kestrune kestrune-reg RUNTIME DESTINATION .)

# Qt's plugins that the program loads: the platform integration and the
# native style, each in the folder of its type, where Qt looks beside the
# program. Its only pictures are PNG files, which Qt reads without a plugin.
set(KESTRUNE_QT_PLUGINS Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
set(KESTRUNE_QT_PLUGIN_FILES)
foreach(plugin ${KESTRUNE_QT_PLUGINS})
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    install(IMPORTED_RUNTIME_ARTIFACTS ${plugin} LIBRARY DESTINATION ${type})
    list(APPEND KESTRUNE_QT_PLUGIN_FILES "$<TARGET_FILE:${plugin}>")
endforeach()

# The DLLs the programs and plugins import, found as the loader would find
# them: Qt's and the compiler's. What is found nowhere there is the
# system's own and stays out.
set(KESTRUNE_DLL_FOLDERS "$<TARGET_FILE_DIR:Qt6::Core>")
if(MINGW)
    foreach(runtime libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(folder "${found}" DIRECTORY)
        list(PREPEND KESTRUNE_DLL_FOLDERS "${folder}")
    endforeach()
endif()
set(KESTRUNE_DEPENDENCY_TOOL)
if(CMAKE_OBJDUMP)
    set(KESTRUNE_DEPENDENCY_TOOL "
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")")
endif()
install(CODE "${KESTRUNE_DEPENDENCY_TOOL}
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:kestrune>\" \"$<TARGET_FILE:kestrune-reg>\"
        MODULES ${KESTRUNE_QT_PLUGIN_FILES}
        DIRECTORIES ${KESTRUNE_DLL_FOLDERS}
        PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
        RESOLVED_DEPENDENCIES_VAR found
        UNRESOLVED_DEPENDENCIES_VAR system)
    foreach(name \${system})
        if(name MATCHES [[^(Qt6|lib)]])
            message(FATAL_ERROR \"\${name} is needed but found nowhere\")
        endif()
    endforeach()
    file(INSTALL \${found} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")")

# The installer: Kestrune-<version>-<arch>-setup.exe, into Program Files
# (the 32-bit one into the 32-bit Program Files), with a Start-menu shortcut
# and an uninstaller registered with the system. The uninstaller removes
# the files it installed, one by one, and folders only when empty.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KESTRUNE_ARCH x86_64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # The installer is a 32-bit program: it writes the 64-bit view of the
    # registry only when told, before every registry access of the install
    # and the uninstall (where the template has read a few values already).
    set(KESTRUNE_UNINSTALL_KEY
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestrune")
    set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetRegView 64")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetRegView 64
  ReadRegStr $START_MENU SHCTX \"${KESTRUNE_UNINSTALL_KEY}\" \"StartMenu\"
  ReadRegStr $DO_NOT_ADD_TO_PATH SHCTX \"${KESTRUNE_UNINSTALL_KEY}\" \"DoNotAddToPath\"
  ReadRegStr $INSTALL_DESKTOP SHCTX \"${KESTRUNE_UNINSTALL_KEY}\" \"InstallToDesktop\"")
else()
    set(KESTRUNE_ARCH i686)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Kestrune)
set(CPACK_PACKAGE_VENDOR "Nalvor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintenance utility of the Sonavel music suite")
set(CPACK_PACKAGE_FILE_NAME "Kestrune-${PROJECT_VERSION}-${KESTRUNE_ARCH}-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kestrune)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kestrune)
set(CPACK_PACKAGE_EXECUTABLES Kestrune "Kestrune")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "Sonavel Kestrune")
set(CPACK_NSIS_DISPLAY_NAME "Sonavel Kestrune")
set(CPACK_NSIS_INSTALLED_ICON_NAME Kestrune.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "https://www.sonavel.example/")
set(CPACK_NSIS_CONTACT "info@sonavel.example")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_STRIP_FILES ON)
# The NSIS lines above reach the installer script exactly as written.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
