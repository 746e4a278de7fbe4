#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/Paths.h"
#include "platform/qt/Services.h"
#include "support/ScriptedDialogs.h"

namespace kestrune::test {

// A temporary folder with files, for tests on real trees.
class TempTree {
  public:
    TempTree();
    QString path() const;    // no trailing separator
    QString folder() const;  // with a trailing separator
    QString file(const QString& relative, const QByteArray& content = {});  // writes it
    QString mkdir(const QString& relative);
    QString absolute(const QString& relative) const;

  private:
    QTemporaryDir dir_;
};

// An isolated platform: XDG folders in a temporary tree, scripted dialogs,
// and an executable path inside the tree ("bin/kestrune").
class TestServices {
  public:
    TestServices();
    Services& services() { return *services_; }
    ScriptedDialogs& dialogs() { return *dialogs_; }
    TempTree& tree() { return tree_; }
    platform::RegistryStore& registry() { return services_->registry(); }

  private:
    TempTree tree_;
    ScriptedDialogs* dialogs_;
    std::unique_ptr<Services> services_;
};

// The path of a committed fixture file below tests/fixtures.
QString fixturePath(const QString& relative);

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// The whole of a committed fixture file; one that cannot be read fails the
// running test.
QByteArray readFixture(const QString& relative);

}  // namespace kestrune::test
