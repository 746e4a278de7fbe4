#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>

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

// A new empty folder for one test, with files, removed with everything in
// it: rights a test took away are given back first (each back end makes and
// removes it, support/posix/ and support/win32/). Paths in and out are in the
// system's own form; '/' in a relative path is taken as well.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    QString path() const;    // no trailing separator
    QString folder() const;  // with a trailing separator
    QString file(const QString& relative, const QByteArray& content = {}) const;  // writes it
    QString mkdir(const QString& relative) const;
    QString absolute(const QString& relative) const;

    // The same in the platform layer's strings (UTF-8): the folder with its
    // trailing separator; a file written below it; a folder made below it,
    // with its trailing separator.
    const std::string& root() const { return root_; }
    std::string writeFile(const std::string& relative, const std::string& bytes = {}) const;
    std::string makeFolder(const std::string& relative) const;

  private:
    std::string root_;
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
std::string readWholeFile(const std::string& path);

// The whole of a committed fixture file; one that cannot be read fails the
// running test.
QByteArray readFixture(const QString& relative);

}  // namespace kestrune::test
