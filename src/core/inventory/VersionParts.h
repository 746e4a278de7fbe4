#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrune {

// A version text read as its major and minor numbers, as the folder-verb
// gate and the update check both read it. The numbers may be separated by
// points or by commas, with blanks around them ("1.5.0.13", "1, 5, 0, 13",
// "1,6"); whatever follows the minor number is not read ("1.7.1",
// "1.2 nl"). A lone major number has minor 0.
struct VersionNumber {
    enum class Reading {
        Absent,      // no text at all
        Read,        // major and minor are set
        Unreadable,  // text, but no version: no leading digit, no digit after
                     // the separator, or a number too large to compare
    };
    Reading reading = Reading::Absent;
    qulonglong major = 0;
    qulonglong minor = 0;
    // Read: the major and minor digits as written, joined by ".": "1.5" of
    // "1, 5, 0, 13", "2" of "2". Otherwise the text without its blanks.
    QString shown;

    bool read() const { return reading == Reading::Read; }
    bool unreadable() const { return reading == Reading::Unreadable; }
    // Both read, and this one is the newer.
    bool newerThan(const VersionNumber& other) const;
};

VersionNumber readVersionNumber(const QString& text);

}  // namespace kestrune
