#include <gtest/gtest.h>

#include "core/update/UpdateAddress.h"
#include "support/RegValues.h"
#include "support/TempTree.h"

namespace kestrune::test {

namespace {

// The settings a case gives; empty ones are left unset.
struct AddressCase {
    const char* name;
    QString urlVariable;
    QString hostVariable;
    std::optional<platform::RegValue> stored;  // HKEY_CURRENT_USER\Software\Kestrune\UpdateUrl
    QString url;                               // the address taken
    QString setting;
    QString problem;
};
void PrintTo(const AddressCase& value, std::ostream* out) {
    *out << value.name;
}

class UpdateAddressFrom : public ::testing::TestWithParam<AddressCase> {
  protected:
    ~UpdateAddressFrom() override {
        qunsetenv("KESTRUNE_UPDATE_URL");
        qunsetenv("KESTRUNE_UPDATE_HOST");
    }
    TestServices env;
};

platform::RegValue text(const char* value) {
    return {platform::ValueType::String, value, {}, 0, 0};
}

const QString kStored = "HKEY_CURRENT_USER\\Software\\Kestrune\\UpdateUrl";
const QString kBuiltIn =
    QStringLiteral("http://" KESTRUNE_UPDATE_HOST "/homepages/o/r/b/orbisk/version.ini");

// The environment first (a whole address before a host), then the user's
// stored setting, then the host the program was built with.
TEST_P(UpdateAddressFrom, TheFirstSettingGiven) {
    const AddressCase& c = GetParam();
    if (!c.urlVariable.isEmpty()) qputenv("KESTRUNE_UPDATE_URL", c.urlVariable.toUtf8());
    if (!c.hostVariable.isEmpty()) qputenv("KESTRUNE_UPDATE_HOST", c.hostVariable.toUtf8());
    if (c.stored) {
        env.registry().createKey(platform::RootKey::CurrentUser, "Software\\Kestrune");
        env.registry().setValue(platform::RootKey::CurrentUser, "Software\\Kestrune", "UpdateUrl",
                                *c.stored);
    }
    const UpdateAddress address = updateAddress(env.registry());
    EXPECT_EQ(address.text(), c.url);
    EXPECT_EQ(address.setting, c.setting);
    EXPECT_EQ(address.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateAddressFrom,
    ::testing::Values(
        AddressCase{"BuiltIn", {}, {}, {}, kBuiltIn, {}, {}},
        AddressCase{"HostVariable",
                    {},
                    "127.0.0.1:8080",
                    {},
                    "http://127.0.0.1:8080/homepages/o/r/b/orbisk/version.ini",
                    "KESTRUNE_UPDATE_HOST",
                    {}},
        AddressCase{"UrlVariable",
                    "https://updates.example.org/suite/version.ini",
                    "127.0.0.1:8080",
                    text("http://stored.example/v.ini"),
                    "https://updates.example.org/suite/version.ini",
                    "KESTRUNE_UPDATE_URL",
                    {}},
        AddressCase{"Stored",
                    {},
                    {},
                    text(" https://stored.example/v.ini "),
                    "https://stored.example/v.ini",
                    kStored,
                    {}},
        AddressCase{"HostVariableBeforeStored",
                    {},
                    "127.0.0.1:8080",
                    text("https://stored.example/v.ini"),
                    "http://127.0.0.1:8080/homepages/o/r/b/orbisk/version.ini",
                    "KESTRUNE_UPDATE_HOST",
                    {}},
        AddressCase{"EmptyStoredIsUnset", {}, {}, text(""), kBuiltIn, {}, {}},
        AddressCase{"NotHttp",
                    "ftp://updates.example.org/version.ini",
                    {},
                    {},
                    "ftp://updates.example.org/version.ini",
                    "KESTRUNE_UPDATE_URL",
                    "'ftp://updates.example.org/version.ini' is no http or https address"},
        AddressCase{"NoHost",
                    "https:///version.ini",
                    {},
                    {},
                    "https:///version.ini",
                    "KESTRUNE_UPDATE_URL",
                    "'https:///version.ini' names no host"},
        // The password is never repeated.
        AddressCase{"Password",
                    {},
                    {},
                    text("https://ana:secret@stored.example/v.ini"),
                    "https://stored.example/v.ini",
                    kStored,
                    "the address holds a user name or password, which Kestrune does not send"},
        AddressCase{"HostWithAPath",
                    {},
                    "example.org/x",
                    {},
                    "http://example.org/x/homepages/o/r/b/orbisk/version.ini",
                    "KESTRUNE_UPDATE_HOST",
                    "'example.org/x' is no host[:port]"},
        AddressCase{"StoredNoText",
                    {},
                    {},
                    platform::RegValue{platform::ValueType::DWord, {}, {}, 1, 0},
                    "",
                    kStored,
                    "the value is no text"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace kestrune::test
