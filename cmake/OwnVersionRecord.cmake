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

# Adds the record to `target` as the Windows resource.
function(kestrune_add_version_resource target)
    set(KESTRUNE_RECORD_FILE_VERSION "${PROJECT_VERSION}.${KESTRUNE_BUILD_NUMBER}")
    set(KESTRUNE_RECORD_PRODUCT_VERSION "${PROJECT_VERSION}")
    string(REPLACE "." "," KESTRUNE_RECORD_FILE_VERSION_COMMAS "${KESTRUNE_RECORD_FILE_VERSION}")
    string(REPLACE "." "," KESTRUNE_RECORD_PRODUCT_VERSION_COMMAS "${PROJECT_VERSION}.0")
    set(resource ${CMAKE_BINARY_DIR}/generated/OwnVersionRecord.rc)
    configure_file(${KESTRUNE_OWN_RECORD_DIR}/OwnVersionRecord.rc.in ${resource} @ONLY)
    target_sources(${target} PRIVATE ${resource})
endfunction()
set(KESTRUNE_OWN_RECORD_DIR ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
    set_target_properties(kestrune PROPERTIES OUTPUT_NAME Kestrune WIN32_EXECUTABLE ON)
    # The report for the console is the same program, with the same record.
    add_executable(kestrune-report src/tools/kestrune-report/main.cpp)
    target_link_libraries(kestrune-report PRIVATE kestrune_lib)
    foreach(program kestrune kestrune-report)
        kestrune_add_version_resource(${program})
        kestrune_use_utf8_code_page(${program})
    endforeach()
else()
    set(KESTRUNE_RECORD_SOURCE ${CMAKE_BINARY_DIR}/generated/OwnVersionRecord.cpp)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/OwnVersionRecord.cpp.in
                   ${KESTRUNE_RECORD_SOURCE} @ONLY)
    target_sources(kestrune PRIVATE ${KESTRUNE_RECORD_SOURCE})
endif()
