// Feeds arbitrary bytes to the .reg parser. Whatever parses must be written
// and parsed again to the same keys, names and values, in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/RegText.h"

namespace reg = kestrune::platform::reg;

namespace {

bool sameTree(const reg::Key& a, const reg::Key& b) {
    if (a.name() != b.name() || a.values() != b.values() ||
        a.subkeys().size() != b.subkeys().size())
        return false;
    for (std::size_t i = 0; i < a.subkeys().size(); ++i)
        if (!sameTree(*a.subkeys()[i], *b.subkeys()[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string_view root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"}) {
        const auto parsed = reg::parseRegText(bytes, root);
        if (parsed.problem) continue;
        const std::string written = reg::formatRegText(*parsed.root, root);
        const auto again = reg::parseRegText(written, root);
        if (again.problem || !sameTree(*parsed.root, *again.root)) std::abort();
    }
    return 0;
}
