// Feeds arbitrary bytes to the version-record reader, both as a whole file
// (PE, NE or ELF) and as a bare VS_VERSIONINFO record in either layout.
#include <cstddef>
#include <cstdint>

#include "platform/PeVersionReader.h"

using namespace kestrune::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // Odd sizes read for a German user, so both places of the user's
    // language in the language order are reached.
    const LanguageId user = size % 2 ? LanguageId{0x0407} : kUsEnglish;
    VersionRecord asFile;
    readEmbeddedVersion(MemorySource(bytes), asFile, user);
    for (const auto format : {VersionBlobFormat::Win32, VersionBlobFormat::Win16}) {
        VersionRecord asRecord;
        parseVersionBlob(bytes, asRecord, format, user);
    }
    return 0;
}
