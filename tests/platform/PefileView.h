#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <span>

namespace kestrune::test {

// What Python's pefile reads from a PE file (see pefile_version.py), for a
// user who reads `userLanguage`.
QJsonObject pefileView(const QString& path, std::uint16_t userLanguage = 0x0409);

// The same for bytes, written to a temporary file first.
QJsonObject pefileView(std::span<const std::uint8_t> bytes, std::uint16_t userLanguage = 0x0409);

}  // namespace kestrune::test
