#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <functional>

#include "support/StoreAccess.h"
#include "support/StoreText.h"
#include "support/commands/CommandFixture.h"

namespace kestrune::test {

// Where the shell's classes are kept below HKEY_LOCAL_MACHINE (every user)
// and HKEY_CURRENT_USER (this user), and the History lines that say which
// took an entry.
inline const std::string kClasses = "Software\\Classes\\";
inline const QString kWrittenForEveryone =
    "For every user: written to HKEY_LOCAL_MACHINE\\Software\\Classes.";
inline const QString kWrittenForThisUser =
    "For this user only: written to HKEY_CURRENT_USER\\Software\\Classes.";
inline const QString kNeedsAdministrator = ": this needs administrator rights.";

// How the system compares file names.
#ifdef _WIN32
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// A text as a .reg file writes it: quoted, backslashes and quotes escaped.
inline QString regString(QString text) {
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

// What the shell commands' tests read and change of the store, and the boxes
// and History lines of the command under test, on a base that has the
// isolated platform (`env`), the suite folder and the programs' places: the
// test command context, or a started main window.
template <class Base>
class ShellTestOn : public Base {
  protected:
    using Base::env;
    using Base::suite;

    // The boxes and History lines of what came before are not the test's.
    void SetUp() override {
        Base::SetUp();
        env.dialogs().shown.clear();
        historyBase_ = this->historyLines().size();
    }

    QStringList newLines() const { return this->historyLines().mid(historyBase_); }
    QStringList messages() { return env.dialogs().texts("message"); }
    QStringList errors() { return env.dialogs().texts("error"); }
    QStringList questions() { return env.dialogs().texts("question"); }

    void setInstalled(ProgramId id, const QString& version) {
        this->setFound(id, suite.toStdString(), version.toStdString());
    }

    std::optional<platform::RegValue> value(platform::RootKey root, const std::string& key,
                                            const std::string& name = "") {
        return env.registry().value(root, key, name);
    }
    std::string text(platform::RootKey root, const std::string& key, const std::string& name = "") {
        return storeString(env.registry(), root, key, name);
    }
    bool exists(platform::RootKey root, const std::string& key) {
        return env.registry().keyExists(root, key);
    }
    void setText(platform::RootKey root, const std::string& key, const std::string& name,
                 const std::string& data) {
        setStoreString(env.registry(), root, key, name, data);
    }

    // The root's data as regedit exports it, and its text decoded from UTF-16LE.
    QByteArray hiveBytes(platform::RootKey root) {
        return QByteArray::fromStdString(exportedRoot(env.registry(), root));
    }
    QByteArray hiveText(platform::RootKey root) { return storeText(hiveBytes(root)); }
    // The lines of each section of a hive file, by section header.
    QMap<QString, QStringList> hiveSections(platform::RootKey root) {
        QMap<QString, QStringList> sections;
        QString current;
        for (const QByteArray& raw : hiveText(root).split('\n')) {
            const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
            if (line.startsWith(QLatin1Char('[')))
                sections[current = line];
            else if (!line.isEmpty() && !current.isEmpty())
                sections[current] << line;
        }
        return sections;
    }

    // A store the user may not write: both hive files read-only.
    void makeStoreReadOnly() {
        for (auto root : {platform::RootKey::LocalMachine, platform::RootKey::CurrentUser})
            ASSERT_TRUE(test::makeStoreReadOnly(env.registry(), root));
    }
    // What a standard user has: the machine's part of the store read-only,
    // the user's own writable.
    void makeMachineReadOnly() {
        ASSERT_TRUE(test::makeStoreReadOnly(env.registry(), platform::RootKey::LocalMachine));
    }

    QStringList denials() { return env.dialogs().texts("denied"); }

  private:
    qsizetype historyBase_ = 0;
};

// The shell commands on the test command context.
using ShellTest = ShellTestOn<CommandTest>;

}  // namespace kestrune::test
