#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "core/services/FileTimeText.h"

using namespace kestrune;

namespace {

std::optional<platform::FileTime> at(QTime time) {
    const QDateTime local(QDate(2026, 12, 13), time);
    return platform::FileTime(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

struct CreatedCase {
    QLocale locale;
    QTime time;
    const char* text;
};

// The locale's short date and long time, and no time zone after them.
TEST(CreatedText, IsTheLocalesShortDateAndLongTimeWithoutAZone) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    const CreatedCase cases[] = {
        {us, QTime(9, 5, 7), "12/13/26 9:05:07 AM"},
        {us, QTime(21, 5, 7), "12/13/26 9:05:07 PM"},
        {us, QTime(0, 0), "12/13/26"},
        {german, QTime(9, 5, 7), "13.12.26 09:05:07"},
        {french, QTime(9, 5, 7), "13/12/2026 09:05:07"},
        {QLocale::c(), QTime(9, 5, 7), "13 Dec 2026 09:05:07"},
    };
    for (const CreatedCase& c : cases) {
        QLocale::setDefault(c.locale);
        const QString text = fileTimeText(at(c.time));
        EXPECT_EQ(text, c.text) << c.locale.name().toStdString();
        const QString zone = QDateTime(QDate(2026, 12, 13), c.time).timeZoneAbbreviation();
        EXPECT_FALSE(text.contains(zone)) << text.toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

TEST(CreatedText, TimeZoneFieldsLeaveTheFormat) {
    const struct {
        const char* format;
        const char* without;
    } cases[] = {
        {"h:mm:ss AP t", "h:mm:ss AP"}, {"HH:mm:ss t", "HH:mm:ss"},     {"t HH:mm:ss", "HH:mm:ss"},
        {"HH:mm:ss tttt", "HH:mm:ss"},  {"HH 'uur' mm", "HH 'uur' mm"}, {"HH:mm", "HH:mm"},
    };
    for (const auto& c : cases) EXPECT_EQ(timeFormatWithoutZone(c.format), c.without) << c.format;
}

}  // namespace
