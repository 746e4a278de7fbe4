/*
 * Turns a Shortcuts-menu caption into the command it stands for. "&All" and "&Maintenance Program"
 * are checked first, then each link row's caption. An unknown caption fails the test without
 * running anything.
 */
#include "commands/links/LinkCommandFixture.h"

#include <gtest/gtest.h>

namespace kestrune::test {

void LinkCommandTest::putLinks(ShortcutPlace place, const QString& caption) {
    if (caption == "&All") return run([&] { putAllLinks(*context, place); });
    if (caption == "&Maintenance Program")
        return run([&] { putMaintenanceProgramLink(*context, place); });
    for (const LinkRow& row : linkRows())
        if (caption == QString::fromLatin1(row.caption))
            return run([&] { putProgramLink(*context, place, row); });
    ADD_FAILURE() << "no link item " << caption.toStdString();
}

}  // namespace kestrune::test
