#pragma once

#include <QString>
#include <QUrl>

namespace kestrune {

namespace platform {
class RegistryStore;
}

// Where the update check fetches the version file, and which setting said so.
struct UpdateAddress {
    QUrl url;
    // The setting that gave the address, as a user finds it; empty for the
    // address the program was built with.
    QString setting;
    // Why the setting's text is no address the check takes (not http or
    // https, no host, a user name or password in it); empty when it is one.
    QString problem;

    // The address as shown in messages and the report.
    QString text() const;
};

inline constexpr const char* kUpdateUrlKey = "Software\\Kestrune";
inline constexpr const char* kUpdateUrlValue = "UpdateUrl";

// The first of: the environment variable KESTRUNE_UPDATE_URL (a whole http
// or https address); KESTRUNE_UPDATE_HOST (host[:port], the path fixed);
// the string value UpdateUrl of HKEY_CURRENT_USER\Software\Kestrune; the
// host the program was built with. Empty settings count as not set.
UpdateAddress updateAddress(const platform::RegistryStore& store);

}  // namespace kestrune
