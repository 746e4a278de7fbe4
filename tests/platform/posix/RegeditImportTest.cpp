// Wine's regedit is a real reader of the store's files: it imports the file
// we write into a fresh Wine prefix and exports the key again; the export
// must hold every name and value as we stored them.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "platform/RegText.h"
#include "platform/posix/RegistryTestSupport.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RegValue;
using platform::RootKey;

namespace {

// Looks on PATH first, then at a fixed Debian location; an empty result makes SetUp skip the test.
QString wine64() {
    const QString inPath = QStandardPaths::findExecutable(QStringLiteral("wine64"));
    if (!inPath.isEmpty()) return inPath;
    const QString debian = QStringLiteral("/usr/lib/wine/wine64");
    return QFile::exists(debian) ? debian : QString();
}

// Drive Z: is Wine's view of the Unix root, so /tmp/a/b.reg becomes Z:\tmp\a\b.reg.
QString windowsPath(const std::string& path) {
    return QStringLiteral("Z:") + QString::fromStdString(path).replace('/', '\\');
}

// Each unit becomes its low byte then its high byte, so é (0x00E9) gives E9 00.
std::vector<std::uint8_t> utf16Data(const std::u16string& units) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

struct Stored {
    std::string key;  // below HKEY_CURRENT_USER\Software\Kestrune
    std::string name;
    RegValue value;
};

class RegeditImport : public StoreFixture, public ::testing::Test {
  protected:
    void SetUp() override {
        wine_ = wine64();
        if (wine_.isEmpty()) GTEST_SKIP() << "wine64 is not installed: no outside reader to ask";
    }

    // WINEPREFIX points into the test tree, so the first call sets up a fresh prefix and the
    // second reuses it. WINEDEBUG=-all silences Wine's debug output, and the empty override
    // disables mscoree and mshtml. Success needs an exit within 180 seconds with code 0.
    bool runRegedit(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", tree_.absolute("prefix"));
        environment.insert("WINEDEBUG", "-all");
        environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        process.setProcessEnvironment(environment);
        process.start(wine_, QStringList{"regedit"} + arguments);
        return process.waitForFinished(180000) && process.exitCode() == 0;
    }

    QString wine_;
};

TEST_F(RegeditImport, ImportsEveryNameAndValueWeWriteAsWeStoredThem) {
    // The rows cover non-ASCII key and value names, the empty default name, quotes and
    // backslashes, a line feed, raw type 2 and 7 data built with explicit lengths so their NUL
    // units stay, binary, and a DWORD.
    const std::vector<Stored> rows = {
        {"Рабочий стол", "Path", textValue("/home/josé")},
        {"Рабочий стол", "Répertoire", textValue("C:\\Users\\josé\\\"quoted\"")},
        {"Рабочий стол", "", textValue("default ✓ 𝄞")},
        {"Types", "Lines", textValue("one\ntwo")},
        {"Types", "Expand", otherValue(2, utf16Data(std::u16string(u"%HOME%\\josé\0", 13)))},
        {"Types", "Multi", otherValue(7, utf16Data(std::u16string(u"Рабочий\0стол\0\0", 14)))},
        {"Types", "Flags", binaryValue({1, 0, 0, 0})},
        {"Types", "Count", dwordValue(0x2a)},
    };
    for (const auto& row : rows) {
        const std::string key = "Software\\Kestrune\\" + row.key;
        ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, key));
        ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, key, row.name, row.value)) << row.name;
    }

    const std::string exported = tree_.path().toStdString() + "/exported.reg";
    // /S imports the user hive file without prompts; /E then exports only the Kestrune key to a
    // file inside the tree.
    ASSERT_TRUE(runRegedit({"/S", windowsPath(userFile())}));
    ASSERT_TRUE(runRegedit({"/E", windowsPath(exported), "HKEY_CURRENT_USER\\Software\\Kestrune"}));

    const std::string bytes = readWholeFile(exported);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "regedit exports UTF-16LE";
    // The export goes through the store's own parser, and each row must be found by key path and
    // name with a value equal to the one stored.
    const auto parsed = platform::reg::parseRegText(bytes, "HKEY_CURRENT_USER");
    ASSERT_FALSE(parsed.problem) << *parsed.problem;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key + " / " + row.name);
        const auto* key = parsed.root->find({"Software", "Kestrune", row.key});
        ASSERT_NE(key, nullptr);
        const RegValue* value = key->value(row.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, row.value);
    }
}

}  // namespace
