/*
 * Splits a version text at its first two dots. Example: "1.12b.0" gives major "1", minor "12b" and
 * minor digits "12".
 */
#include "core/VersionParts.h"

namespace kestrune {

VersionParts versionParts(const QString& version) {
    VersionParts parts;
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0) return parts;
    parts.dotted = true;
    parts.major = version.left(dot);
    const qsizetype nextDot = version.indexOf(QLatin1Char('.'), dot + 1);
    // With no second dot, -1 takes the rest: "3.1" gives minor "1".
    parts.minor = version.mid(dot + 1, nextDot < 0 ? -1 : nextDot - dot - 1);
    qsizetype digits = 0;
    // The check below 128 keeps out non-ASCII digits that isDigit also accepts.
    while (digits < parts.minor.size() && parts.minor[digits].isDigit() &&
           parts.minor[digits].unicode() < 128)
        ++digits;
    parts.minorDigits = parts.minor.left(digits);
    return parts;
}

}  // namespace kestrune
