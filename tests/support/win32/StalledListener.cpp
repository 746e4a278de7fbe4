/*
 * Opens a loopback TCP listener on a port the system picks, asks for the smallest backlog, fills
 * it with a connection of its own and never accepts, so later connections to port_ stall.
 */
#include "support/StalledListener.h"

#include <winsock2.h>

namespace kestrune::test {

StalledListener::StalledListener() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener, 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Connects to the address getsockname filled in, so the filler reaches the chosen port.
    const SOCKET filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
    listener_ = static_cast<qintptr>(listener);
    filler_ = static_cast<qintptr>(filler);
}

StalledListener::~StalledListener() {
    ::closesocket(static_cast<SOCKET>(filler_));
    ::closesocket(static_cast<SOCKET>(listener_));
    ::WSACleanup();
}

}  // namespace kestrune::test
