/*
 * Maps each kind of update failure to the name the report writes for it.
 */
#include "core/update/UpdateFailure.h"

#include <array>
#include <utility>

namespace kestrune {

namespace {

using Kind = UpdateFailureKind;

// clang-format off
constexpr std::array<std::pair<Kind, const char*>, 13> kKindNames{{
    {Kind::Address,        "address"},
    {Kind::Offline,        "offline"},
    {Kind::Dns,            "dns"},
    {Kind::Proxy,          "proxy"},
    {Kind::ProxyAuth,      "proxy_auth"},
    {Kind::TlsUnavailable, "tls_unavailable"},
    {Kind::Certificate,    "certificate"},
    {Kind::Protocol,       "protocol"},
    {Kind::HttpStatus,     "http_status"},
    {Kind::Timeout,        "timeout"},
    {Kind::TooLarge,       "too_large"},
    {Kind::BadFile,        "bad_file"},
    {Kind::LocalFile,      "local_file"},
}};
// clang-format on

}  // namespace

QString failureKindName(UpdateFailureKind kind) {
    // A linear search over thirteen pairs, one for each enumerator; a kind with no entry would
    // give an empty name. These names appear in the report, so renaming one changes the report's
    // output.
    for (const auto& [each, name] : kKindNames)
        if (each == kind) return QString::fromLatin1(name);
    return {};
}

}  // namespace kestrune
