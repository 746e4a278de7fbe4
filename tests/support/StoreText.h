#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

#include "platform/Utf.h"

namespace kestrune::test {

// The text of a store file as UTF-8: a file with the UTF-16LE byte-order
// mark is decoded (bytes that are not UTF-8 come back as they were); any
// other file is returned as it stands.
inline std::string storeText(std::string_view bytes) {
    if (bytes.substr(0, 2) != "\xFF\xFE") return std::string(bytes);
    bytes.remove_prefix(2);
    return platform::utf16ToBytes(platform::utf16leUnits(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}));
}

inline QByteArray storeText(const QByteArray& bytes) {
    return QByteArray::fromStdString(storeText(std::string_view(bytes.data(), bytes.size())));
}

}  // namespace kestrune::test
