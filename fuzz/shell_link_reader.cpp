// Feeds arbitrary bytes to the `.lnk` parser. Whatever parses must survive a
// write and a second parse unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ShellLinkFile.h"

using kestrune::platform::encodeShellLink;
using kestrune::platform::parseShellLink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = parseShellLink(data, size);
    if (!parsed) return 0;
    const std::string written = encodeShellLink(*parsed, {});
    const auto again =
        parseShellLink(reinterpret_cast<const unsigned char*>(written.data()), written.size());
    if (!again || !(*again == *parsed)) std::abort();
    return 0;
}
