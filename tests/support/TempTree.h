#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "core/services/Services.h"
#include "platform/Paths.h"

// GoogleTest shows a QString in its failure messages as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{ ";
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

namespace kestrune::test {

// A relative path written with '/' in the system's own form ("a\\b\\" on
// Windows), as the program gives paths back.
QString native(const QString& relative);
std::string nativeText(const std::string& relative);

// A temporary folder with files, for tests on real trees. Paths in and out
// are in the system's own form; '/' in a relative path is taken as well.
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

// An isolated platform: XDG folders in a temporary tree, the program's file inside the tree
// ("bin/kestrune", "bin\\Kestrune.exe") and the profile and system folders there too
// ("data/kestrune", "data/kestrune/system").
class TestServices {
  public:
    TestServices();
    Services& services() { return *services_; }
    TempTree& tree() { return tree_; }
    platform::RegistryStore& registry() { return services_->registry(); }
    // Where the program's own file stands for this platform.
    QString programFile() const {
        return QString::fromStdString(services_->paths().executablePath);
    }

  private:
    TempTree tree_;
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
