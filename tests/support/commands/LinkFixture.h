#pragma once

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/inventory/SuiteCatalogue.h"
#include "support/commands/TestProfile.h"

namespace kestrune::test {

// The link commands' tests, on a base that has the isolated platform
// (`env`), the programs' places and History: the test command context, or a
// started main window. The profile's desktop folder lies inside the test's
// tree.
template <class Base>
class LinkTestOn : public Base {
  protected:
    using Base::env;

    void SetUp() override {
        Base::SetUp();
        profile_.prepare();
    }

    // Every suite program found: Talvano in a folder of its own, the others
    // in the suite folder.
    void placeSuite() {
        env.tree().mkdir("tools");
        for (const SuiteProgram& program : SuiteCatalogue::programs())
            if (program.id != ProgramId::Kestrune)
                this->setFound(program.id, folderOf(program.id).toStdString());
    }
    void setMissing(ProgramId id) { this->setNotFound(id); }
    void setAllMissing() {
        for (const SuiteProgram& program : SuiteCatalogue::programs())
            if (program.id != ProgramId::Kestrune) setMissing(program.id);
    }
    // Folder of a found program, with a trailing separator.
    QString folderOf(ProgramId id) {
        return id == ProgramId::Talvano ? env.tree().absolute("tools") + QDir::separator()
                                        : this->suite;
    }

    // History lines since the command under test was made ready.
    QStringList newHistory() const { return this->historyLines().mid(historyBase_); }
    void forgetHistory() { historyBase_ = this->historyLines().size(); }

    void freshProfile() { profile_.fresh(); }
    void setShellFolders(const QMap<QString, QString>& values) { profile_.setShellFolders(values); }
    std::string shellFolderValue(const char* name) { return profile_.shellFolderValue(name); }
    void makeUserStoreReadOnly() { profile_.makeUserStoreReadOnly(); }
    void makeUserStoreWritable() { profile_.makeUserStoreWritable(); }
    QString desktop() { return profile_.desktop(); }
    QString appData() { return profile_.appData(); }
    QString quickLaunch() { return profile_.quickLaunch(); }
    QString programs() { return profile_.programs(); }
    QString executable() { return profile_.executable(); }
    static std::optional<platform::ShellLinkData> readLink(const QString& file) {
        return TestProfile::readLink(file);
    }
    static QStringList linkFiles(const QString& folder) { return TestProfile::linkFiles(folder); }

  private:
    TestProfile profile_{env};
    qsizetype historyBase_ = 0;
};

}  // namespace kestrune::test
