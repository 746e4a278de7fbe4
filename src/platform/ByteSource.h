#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kestrune::platform {

// Random access to the bytes of a file or a buffer, so that readers fetch only
// the parts they need and the same parser serves files and fuzz input. Files
// are opened by the back end (openFileSource in FileSystem.h).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to `length` bytes at `offset`; returns how many were copied.
    virtual std::size_t readAt(std::uint64_t offset, void* out, std::size_t length) const = 0;

    // True when all `length` bytes at `offset` exist and were copied.
    bool readExact(std::uint64_t offset, void* out, std::size_t length) const;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t length) const override;

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace kestrune::platform
