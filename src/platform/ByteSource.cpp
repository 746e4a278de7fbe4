#include "platform/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace kestrune::platform {

bool ByteSource::readExact(std::uint64_t offset, void* out, std::size_t length) const {
    return readAt(offset, out, length) == length;
}

std::size_t MemorySource::readAt(std::uint64_t offset, void* out, std::size_t length) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(length, bytes_.size() - offset);
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return count;
}

}  // namespace kestrune::platform
