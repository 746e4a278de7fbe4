// Feeds arbitrary bytes to the version-record reader, both as a whole file
// (PE or ELF) and as a bare VS_VERSIONINFO record.
#include <cstddef>
#include <cstdint>

#include "platform/PeVersionReader.h"

using namespace kestrune::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    VersionRecord asFile;
    readEmbeddedVersion(MemorySource(bytes), asFile);
    VersionRecord asRecord;
    parseVersionBlob(bytes, asRecord);
    return 0;
}
