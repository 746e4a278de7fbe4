# Kestrune's own version record, built from the project version and build
# number. On Windows it is a VERSIONINFO resource compiled by windres into
# Kestrune.exe; elsewhere a VS_VERSIONINFO record built at compile time and
# kept in the ELF section ".kestrune_version" of the executable, where the
# version reader finds it.
set(KESTRUNE_RECORD_COMPANY "Nalvor")
set(KESTRUNE_RECORD_DESCRIPTION "Sonavel Kestrune Utility")
set(KESTRUNE_RECORD_INTERNAL_NAME "Kestrune")
set(KESTRUNE_RECORD_COPYRIGHT "Copyright (C) 2026 Nalvor")
set(KESTRUNE_RECORD_ORIGINAL_FILENAME "Kestrune.exe")
set(KESTRUNE_RECORD_PRODUCT_NAME "Sonavel Kestrune")
set(KESTRUNE_RECORD_FILE_VERSION "${PROJECT_VERSION}.${KESTRUNE_BUILD_NUMBER}")
set(KESTRUNE_RECORD_PRODUCT_VERSION "${PROJECT_VERSION}")

if(WIN32)
    set_target_properties(kestrune PROPERTIES OUTPUT_NAME Kestrune WIN32_EXECUTABLE ON)
    # Each program's own description and names, the console's report
    # included; the rest of the record is Kestrune.exe's. The file name is
    # the one the build gives it.
    kestrune_add_program_resources(kestrune "${KESTRUNE_RECORD_DESCRIPTION}"
        "${KESTRUNE_RECORD_INTERNAL_NAME}")
    kestrune_add_program_resources(kestrune-report "Sonavel Kestrune Inventory Report"
        kestrune-report)
    kestrune_add_program_resources(kestrune-reg "Sonavel Kestrune Registry Tool" kestrune-reg)
else()
    set(KESTRUNE_RECORD_SOURCE ${CMAKE_BINARY_DIR}/generated/OwnVersionRecord.cpp)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/OwnVersionRecord.cpp.in
                   ${KESTRUNE_RECORD_SOURCE} @ONLY)
    target_sources(kestrune PRIVATE ${KESTRUNE_RECORD_SOURCE})
endif()
