/*
 * Parses version text into major and minor numbers by walking one index through the trimmed text,
 * with scanners that move it past digits and blanks. newerThan compares only two successful reads.
 */
#include "core/inventory/VersionParts.h"

#include <utility>

namespace kestrune {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The run of ASCII digits at `at`, which moves past it.
QString digitsAt(const QString& text, qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && isAsciiDigit(text[at])) ++at;
    return text.mid(start, at - start);
}

void skipBlanks(const QString& text, qsizetype& at) {
    while (at < text.size() && text[at].isSpace()) ++at;
}

}  // namespace

bool VersionNumber::newerThan(const VersionNumber& other) const {
    // The pair comparison is numeric, so 1.10 is newer than 1.9.
    return read() && other.read() &&
           std::make_pair(major, minor) > std::make_pair(other.major, other.minor);
}

VersionNumber readVersionNumber(const QString& text) {
    VersionNumber version;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return version;
    // From here on, every early return leaves the text Unreadable, with the trimmed text shown.
    version.reading = VersionNumber::Reading::Unreadable;
    version.shown = trimmed;

    qsizetype at = 0;
    const QString majorDigits = digitsAt(trimmed, at);
    if (majorDigits.isEmpty()) return version;
    skipBlanks(trimmed, at);
    QString minorDigits;
    if (at < trimmed.size() &&
        (trimmed[at] == QLatin1Char('.') || trimmed[at] == QLatin1Char(','))) {
        ++at;
        skipBlanks(trimmed, at);
        minorDigits = digitsAt(trimmed, at);
        // A separator with no digits after it, as in "1.", is Unreadable.
        if (minorDigits.isEmpty()) return version;
    }
    bool majorOk = false;
    bool minorOk = true;
    const qulonglong major = majorDigits.toULongLong(&majorOk);
    const qulonglong minor = minorDigits.isEmpty() ? 0 : minorDigits.toULongLong(&minorOk);
    // toULongLong fails on digit runs beyond the range of qulonglong.
    if (!majorOk || !minorOk) return version;  // too large to compare

    version.reading = VersionNumber::Reading::Read;
    version.major = major;
    version.minor = minor;
    // "1, 5, 0, 13" is shown as "1.5", and "2" stays "2".
    version.shown =
        minorDigits.isEmpty() ? majorDigits : majorDigits + QLatin1Char('.') + minorDigits;
    return version;
}

}  // namespace kestrune
