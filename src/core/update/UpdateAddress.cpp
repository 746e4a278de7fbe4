/*
 * Chooses where the update check fetches its version file. It tries environment variables first,
 * then a string value in the store, then the host built into the program. It then checks that the
 * chosen text is an http or https address with a host and no user info. Each result names the
 * setting it came from and, when the address is unusable, says why.
 */
#include "core/update/UpdateAddress.h"

#include "core/services/Text.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

constexpr const char* kVersionFilePath = "/homepages/o/r/b/orbisk/version.ini";

// An address the check takes: http or https, a host, and nothing the check
// would have to send as a secret.
QString problemOf(const QUrl& url, const QString& text) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("'%1' is no http or https address").arg(text);
    if (url.host().isEmpty()) return QStringLiteral("'%1' names no host").arg(text);
    if (!url.userInfo().isEmpty())
        return QStringLiteral(
            "the address holds a user name or password, which Kestrune "
            "does not send");
    return {};
}

UpdateAddress fromUrlText(const QString& text, const QString& setting) {
    UpdateAddress address{QUrl(text.trimmed(), QUrl::StrictMode), setting, {}};
    address.problem = problemOf(address.url, text.trimmed());
    // The password is never repeated in a message or the report.
    if (!address.problem.isEmpty()) address.url = address.url.adjusted(QUrl::RemoveUserInfo);
    // Any user info produces a problem, and a problem strips the user info, so a returned url
    // never carries a password.
    return address;
}

UpdateAddress fromHost(const QString& host, const QString& setting) {
    const QString text = QStringLiteral("http://") + host.trimmed() + kVersionFilePath;
    UpdateAddress address = fromUrlText(text, setting);
    // A host text with a path, query or fragment shifts the fixed path. With "h:8080/x" the path
    // gains a leading "/x" and no longer matches, while "h:8080" passes. Any problem from the
    // address check is replaced by this message.
    if (!address.problem.isEmpty() || address.url.path() != QLatin1String(kVersionFilePath))
        address.problem = QStringLiteral("'%1' is no host[:port]").arg(host.trimmed());
    return address;
}

QString storedUrl(const platform::RegistryStore& store, QString& problem) {
    const auto value = store.value(platform::RootKey::CurrentUser, kUpdateUrlKey, kUpdateUrlValue);
    // A missing value leaves problem untouched, so the caller falls through to the built-in host;
    // a blank string value does the same once trimmed.
    if (!value) return {};
    if (value->type != platform::ValueType::String) {
        problem = QStringLiteral("the value is no text");
        return {};
    }
    return toQt(value->text).trimmed();
}

}  // namespace

QString UpdateAddress::text() const {
    return url.toDisplayString();
}

UpdateAddress updateAddress(const platform::RegistryStore& store) {
    if (const QString url = qEnvironmentVariable("KESTRUNE_UPDATE_URL"); !url.trimmed().isEmpty())
        return fromUrlText(url, QStringLiteral("KESTRUNE_UPDATE_URL"));
    if (const QString host = qEnvironmentVariable("KESTRUNE_UPDATE_HOST");
        !host.trimmed().isEmpty())
        return fromHost(host, QStringLiteral("KESTRUNE_UPDATE_HOST"));
    const QString stored = QStringLiteral("HKEY_CURRENT_USER\\%1\\%2")
                               .arg(QLatin1String(kUpdateUrlKey), QLatin1String(kUpdateUrlValue));
    QString problem;
    if (const QString url = storedUrl(store, problem); !url.isEmpty())
        return fromUrlText(url, stored);
    // A value of the wrong type stops the search with an empty url instead of falling back, so
    // that setting's problem is what gets reported.
    if (!problem.isEmpty()) return {QUrl(), stored, problem};
    return fromHost(QStringLiteral(KESTRUNE_UPDATE_HOST), {});
}

}  // namespace kestrune
