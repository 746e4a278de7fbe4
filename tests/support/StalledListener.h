#pragma once

#include <QtGlobal>

namespace kestrune::test {

// A listening socket on 127.0.0.1 whose accept queue is full: the system
// drops further connection requests, so a client stays in its connecting
// state. Each back end builds it from its own sockets (posix/, win32/).
class StalledListener {
  public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    quint16 port() const { return port_; }

  private:
    qintptr listener_ = -1;
    qintptr filler_ = -1;
    quint16 port_ = 0;
};

}  // namespace kestrune::test
