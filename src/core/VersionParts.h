#pragma once

#include <QString>

namespace kestrune {

// The major and minor parts of a version text such as "1.12.0.3", as the
// folder-verb gate and the update check both read them.
struct VersionParts {
    bool dotted = false;  // false: the text holds no "."
    QString major;        // the text before the first "."
    QString minor;        // the text between the first and the second "."
    QString minorDigits;  // the ASCII digits that open `minor`: "2" of "2 nl"
};

VersionParts versionParts(const QString& version);

}  // namespace kestrune
