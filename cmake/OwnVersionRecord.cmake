# Kestrune's own version record: a VS_VERSIONINFO record built at compile time
# from the project version and build number and kept in the ELF section
# ".kestrune_version" of the executable, where the version reader finds it.
set(KESTRUNE_RECORD_COMPANY "Nalvor")
set(KESTRUNE_RECORD_DESCRIPTION "Sonavel Kestrune Utility")
set(KESTRUNE_RECORD_INTERNAL_NAME "Kestrune")
set(KESTRUNE_RECORD_COPYRIGHT "Copyright (C) 2026 Nalvor")
set(KESTRUNE_RECORD_ORIGINAL_FILENAME "Kestrune.exe")
set(KESTRUNE_RECORD_PRODUCT_NAME "Sonavel Kestrune")

set(KESTRUNE_RECORD_SOURCE ${CMAKE_BINARY_DIR}/generated/OwnVersionRecord.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/OwnVersionRecord.cpp.in ${KESTRUNE_RECORD_SOURCE} @ONLY)
target_sources(kestrune PRIVATE ${KESTRUNE_RECORD_SOURCE})
