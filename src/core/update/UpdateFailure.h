#pragma once

#include <QString>

namespace kestrune {

// Why an update check failed, as the report names it (update_error.kind).
enum class UpdateFailureKind {
    Address,         // the setting's address is no http or https address
    Offline,         // no connection to the host, or it broke off
    Dns,             // the host's name does not resolve
    Proxy,           // the proxy could not be reached or failed
    ProxyAuth,       // the proxy asks for a login (407)
    TlsUnavailable,  // an https address, and no TLS in this build
    Certificate,     // the server's certificate is not trusted
    Protocol,        // no HTTP (or TLS) that could be read came back
    HttpStatus,      // an answer that is no success, or a redirection not taken
    Timeout,         // the server fell silent or was too slow
    TooLarge,        // larger than a version file may be
    BadFile,         // a success answer that is no version file
    LocalFile,       // the version file or Head.txt could not be written, or
                     // the check's own network module is missing
};

struct UpdateFailure {
    UpdateFailureKind kind;
    // What happened and what to do, in sentences: the error box, the
    // report's standard error and History.
    QString message;
    // A few words for the Version Checker's one-line progress label.
    QString label;
    int httpStatus = 0;  // the answer's status, for HttpStatus
};

// The report's name of a kind: offline, dns, proxy_auth, ...
QString failureKindName(UpdateFailureKind kind);

// The few words the Version Checker's label shows for a failure. The first
// two are those its first HTTP client gave, kept as users know them,
// misspelling included; an answer that is no success shows "Server
// answered: " and its status.
namespace failureLabels {
// clang-format off
inline constexpr const char* kNotConnected    = "Not connected to the internet or unsuccesfull";
inline constexpr const char* kInvalidHost     = "Invalid host...";
inline constexpr const char* kBadAddress      = "The version file's address is not valid";
inline constexpr const char* kNoTls           = "This build cannot open https addresses";
inline constexpr const char* kProxyFailed     = "The proxy could not be used";
inline constexpr const char* kProxyLogin      = "The proxy asks for a login";
inline constexpr const char* kClosed          = "The server closed the connection";
inline constexpr const char* kNoAnswer        = "No answer from the server";
inline constexpr const char* kTooSlow         = "The server is too slow";
inline constexpr const char* kUntrusted       = "The server's certificate is not trusted";
inline constexpr const char* kNoSecureLink    = "No secure connection to the server";
inline constexpr const char* kUnreadable      = "The answer could not be read";
inline constexpr const char* kToHttp          = "Redirection to http refused";
inline constexpr const char* kRedirectRefused = "Redirection refused";
inline constexpr const char* kTooManyHops     = "Too many redirections";
inline constexpr const char* kTooLarge        = "The answer is too large";
inline constexpr const char* kNoVersionFile   = "The answer is no version file";
inline constexpr const char* kNotSaved        = "The version file could not be saved";
inline constexpr const char* kNotInstalled    = "The update check is not installed";
inline constexpr const char* kServerAnswered  = "Server answered: ";
// clang-format on

// Every fixed label, for a layout that must hold each of them.
inline constexpr const char* kAll[] = {kNotConnected,  kInvalidHost,     kBadAddress,   kNoTls,
                                       kProxyFailed,   kProxyLogin,      kClosed,       kNoAnswer,
                                       kTooSlow,       kUntrusted,       kNoSecureLink, kUnreadable,
                                       kToHttp,        kRedirectRefused, kTooManyHops,  kTooLarge,
                                       kNoVersionFile, kNotSaved,        kNotInstalled};
}  // namespace failureLabels

}  // namespace kestrune
