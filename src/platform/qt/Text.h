#pragma once

#include <QString>
#include <string>

namespace kestrune {

// Text crosses from the platform layer (UTF-8) to the windows here.
inline QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace kestrune
