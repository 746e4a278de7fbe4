#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <vector>

#include "commands/links/ProgramGroup.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "commands/shellentries/ShellEntryCheck.h"
#include "platform/Paths.h"
#include "support/RegValues.h"
#include "support/commands/LinkFixture.h"
#include "support/commands/ShellFixture.h"

namespace kestrune::test {

// The shell-entry check's tests on the test command context: a fresh
// profile, Kestrune's own file, and the suite programs' files laid in a
// folder whose name holds a blank, each found there.
class ShellEntriesTest : public LinkTestOn<ShellTest> {
  protected:
    void SetUp() override {
        LinkTestOn<ShellTest>::SetUp();
        freshProfile();
        env.tree().file("bin/" + QString::fromStdString(platform::ownExecutableName()), "MZ");
        installAt("Sonavel Suite");
    }

    // Lays each linked program's file in `folder` of the tree (and Mirondel's)
    // and puts the programs there, as a search that found them would.
    QString installAt(const QString& folder) {
        const QString path = env.tree().mkdir(folder) + QDir::separator();
        for (const char* name : {"orbisk.exe", "sleevit.exe", "talvano.exe", "lumeric.exe",
                                 "vendrix.exe", "quenta.exe", "mirondel.exe"})
            env.tree().file(folder + "/" + name, "MZ");
        for (const SuiteProgram& program : SuiteCatalogue::programs())
            if (program.id != ProgramId::Kestrune)
                setFound(program.id, path.toStdString(), "1.5.0.0");
        installed = path;
        return path;
    }
    // Every entry the add commands make: the three verbs, the association,
    // the links on the desktop and in Quick Launch, a program group "Sonavel".
    void addEveryEntry() {
        for (FolderVerbId verb :
             {FolderVerbId::Import, FolderVerbId::Compare, FolderVerbId::Lumeric})
            run([&] { addFolderVerbCommand(*context, verb); });
        env.dialogs().yesNoAnswers = {true};
        run([&] { associateDbFiles(*context); });
        run([&] { putAllLinks(*context, ShortcutPlace::Desktop); });
        run([&] { putAllLinks(*context, ShortcutPlace::QuickLaunch); });
        env.dialogs().inputAnswers = {{true, "Sonavel"}};
        run([&] { makeProgramGroup(*context); });
        ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    }
    // The suite moves away from where the entries were made: they go stale.
    void moveSuite() {
        installAt("Moved Suite");
        ASSERT_TRUE(QDir(env.tree().absolute("Sonavel Suite")).removeRecursively());
    }
    // A file of the program's name elsewhere, as an older copy is.
    QString layCopy(const QString& folder, const char* name) {
        return env.tree().file(folder + "/" + name, "MZ");
    }
    QString programFile() const { return env.programFile(); }

    std::vector<CheckedEntry> check() { return checkShellEntries(env.services(), *context); }

    static const CheckedEntry* find(const std::vector<CheckedEntry>& entries, EntryKind kind,
                                    const QString& name,
                                    ClassesScope scope = ClassesScope::Machine) {
        for (const CheckedEntry& entry : entries)
            if (entry.entry.kind == kind && entry.entry.name == name &&
                (!entry.entry.inRegistry() || entry.entry.scope == scope))
                return &entry;
        return nullptr;
    }
    // The one entry, which must be there.
    CheckedEntry entry(EntryKind kind, const QString& name,
                       ClassesScope scope = ClassesScope::Machine) {
        const auto entries = check();
        const CheckedEntry* found = find(entries, kind, name, scope);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found ? *found : CheckedEntry{};
    }

    void setValueIn(ClassesScope scope, const std::string& key, const std::string& name,
                    const platform::RegValue& value) {
        env.registry().createKey(classesRoot(scope), kClasses + key);
        env.registry().setValue(classesRoot(scope), kClasses + key, name, value);
    }

    QString installed;  // where the programs are, with a trailing separator
};

}  // namespace kestrune::test
