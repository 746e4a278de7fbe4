/*
 * Turns platform file times into the date and time texts the windows show. A time first becomes a
 * local QDateTime, cut to milliseconds. It is then written in the locale's short date format and
 * its long time format, with the zone fields stripped from the time format first.
 */
#include "core/services/FileTimeText.h"

#include <QLocale>

namespace kestrune {

QDateTime toLocalDateTime(const platform::FileTime& time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

QString timeFormatWithoutZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        // The quote toggles before this test, so a t inside quotes is kept, and so are the quotes:
        // "HH:mm 'at' t" becomes "HH:mm 'at'".
        if (quoted || c != QLatin1Char('t')) {
            result += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
        // The blank before the zone goes with it.
        while (result.endsWith(QLatin1Char(' '))) result.chop(1);
    }
    // A zone field at the front leaves a leading blank behind it, and trimming removes it: "t
    // HH:mm" gives "HH:mm".
    return result.trimmed();
}

QString fileTimeText(const std::optional<platform::FileTime>& time) {
    return time ? fileTimeText(toLocalDateTime(*time)) : QString();
}

QString fileTimeText(const QDateTime& local) {
    const QLocale locale;
    QString text = locale.toString(local.date(), locale.dateFormat(QLocale::ShortFormat));
    // The comparison counts milliseconds, so only 00:00:00.000 drops the time; 00:00:00.500 keeps
    // it.
    if (local.time() != QTime(0, 0))
        text += QLatin1Char(' ') +
                locale.toString(local.time(),
                                timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    return text;
}

QString longDateText(const std::optional<platform::FileTime>& time) {
    return time ? longDateText(toLocalDateTime(*time).date()) : QString();
}

QString longDateText(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

}  // namespace kestrune
