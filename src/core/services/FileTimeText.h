#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/VersionInfo.h"

namespace kestrune {

// A file time as a local date-time.
QDateTime toLocalDateTime(const platform::FileTime& time);

// A file time in local time as the reader gives it: the locale's short date
// format, a blank and its long time format without the time zone; the time is
// left out at exactly midnight. Empty when the time is unknown.
QString fileTimeText(const std::optional<platform::FileTime>& time);
QString fileTimeText(const QDateTime& local);

// A time format of the locale with its time-zone fields (and the blank
// before them) taken out.
QString timeFormatWithoutZone(const QString& format);

// The date alone in the long form "dddd d mmmm yyyy" of the user's locale;
// empty when the time is unknown.
QString longDateText(const std::optional<platform::FileTime>& time);
QString longDateText(const QDate& date);

}  // namespace kestrune
