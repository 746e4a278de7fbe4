#include "platform/qt/FileTimeText.h"

#include <QLocale>

namespace kestrune {

QDateTime toLocalDateTime(const platform::FileTime& time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

QString fileTimeText(const std::optional<platform::FileTime>& time) {
    if (!time) return {};
    const QDateTime local = toLocalDateTime(*time);
    const QLocale locale;
    QString text = locale.toString(local.date(), QLocale::ShortFormat);
    if (local.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(local.time(), QLocale::LongFormat);
    return text;
}

QString longDateText(const std::optional<platform::FileTime>& time) {
    if (!time) return {};
    return QLocale().toString(toLocalDateTime(*time).date(), QStringLiteral("dddd d MMMM yyyy"));
}

}  // namespace kestrune
