#pragma once

#include <QString>

namespace kestrune {

// One shortcut file as the link commands write it, through the platform's
// link object: the target, its description, the target's own folder to
// start in and a normal window. The paths carry the bytes of their paths
// (pathToQt); one given with '/' is written with the system's separators.
struct ShellLink {
    QString target;
    QString description;
    QString linkFile;

    // The folder the target starts in: its own, empty for a bare file name.
    QString workingDirectory() const;
    // Writes linkFile; throws platform::Error when it cannot be saved.
    void write() const;
};

}  // namespace kestrune
