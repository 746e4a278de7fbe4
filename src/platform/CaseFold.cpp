#include "platform/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Utf.h"

namespace kestrune::platform {

namespace {

// Code points first..last, every `step`-th one, fold to themselves + delta.
struct FoldRun {
    std::uint32_t first;
    std::uint32_t last;
    std::uint8_t step;
    std::int32_t delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "platform/CaseFoldTable.inc"
};

}  // namespace

char32_t foldCase(char32_t c) {
    if (c < 0x41) return c;
    const auto* run = std::upper_bound(
        std::begin(kFoldRuns), std::end(kFoldRuns), c,
        [](char32_t code, const FoldRun& candidate) { return code < candidate.first; });
    if (run == std::begin(kFoldRuns)) return c;
    --run;
    if (c > run->last || (c - run->first) % run->step != 0) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + run->delta);
}

std::string foldedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead < 0x80) {
            out += lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a')
                                              : static_cast<char>(lead);
            ++at;
            continue;
        }
        std::size_t next = at;
        const char32_t c = nextCodePoint(name, next);
        // A replacement from a bad sequence keeps its byte; a real U+FFFD
        // (three bytes) folds to itself as well.
        if (c == kReplacementCharacter) {
            out.append(name.substr(at, next - at));
        } else {
            appendUtf8(out, foldCase(c));
        }
        at = next;
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return foldedName(a) == foldedName(b);
}

}  // namespace kestrune::platform
