#pragma once

#include <QString>

#include "platform/Paths.h"

namespace kestrune {

// Where the update check keeps the version file and the response header.
QString versionFilePath(const platform::Paths& paths);
QString headerFilePath(const platform::Paths& paths);

}  // namespace kestrune
