#pragma once

#include <QLoggingCategory>

namespace kestrune {

// Marks of the program's start for whoever times it (bench/startup): silent
// unless the category is enabled, as by
// QT_LOGGING_RULES="kestrune.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// "first paint", "all tabs filled".
void markStartup(const char* what);

}  // namespace kestrune
