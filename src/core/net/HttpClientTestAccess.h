#pragma once

#include "core/net/HttpClient.h"

namespace kestrune {

// What tests set and read of an HTTP client beyond what the program uses: a
// host lookup of their own, a shorter silence, whether it is connected.
class HttpClientTestAccess {
  public:
    explicit HttpClientTestAccess(HttpClient& client) : client_(client) {}

    void setResolver(HttpClient::Resolver resolver) { client_.setResolver(std::move(resolver)); }
    void setSilenceTimeout(int milliseconds) { client_.setSilenceTimeout(milliseconds); }
    bool connected() const { return client_.connected(); }

  private:
    HttpClient& client_;
};

inline HttpClientTestAccess testAccess(HttpClient& client) {
    return HttpClientTestAccess(client);
}

}  // namespace kestrune
