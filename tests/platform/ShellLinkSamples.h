#pragma once

// A link with every field set, and the entries of a folder, for the tests of
// the link file.

#include <QDir>
#include <QStringList>

#include "platform/ShellLinkFile.h"

namespace kestrune::test {

inline platform::ShellLinkData fullLink() {
    platform::ShellLinkData data;
    data.path = "/home/u/Suite/orbisk.exe";
    data.description = "Orbisk — muziekdatabase 🎵";
    data.arguments = "-db \"x.db\"";
    data.workingDirectory = "/home/u/Suite/";
    data.iconLocation = "/home/u/Suite/icons.dll";
    data.iconIndex = -3;
    data.hotKey = 0x0641;
    data.showCommand = 3;
    return data;
}

// Hidden ones too, sorted.
inline QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace kestrune::test
