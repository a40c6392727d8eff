// Sockets on 127.0.0.1 for the stand-in servers of the tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorna::test {

// Binds `s` to 127.0.0.1 on a port the system picks and returns that port.
inline int BindLoopback(int s) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// A listening socket on 127.0.0.1; its port goes into `port`.
inline int ListenOnLoopback(int* port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    *port = BindLoopback(s);
    ::listen(s, 16);
    return s;
}

// The next connection, or -1 when none came within `ms` (so a serving loop can look at its stop flag).
inline int AcceptWithin(int listening, int ms) {
    pollfd p{listening, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return -1;
    return ::accept(listening, nullptr, nullptr);
}

// A port on 127.0.0.1 with nothing listening: bound, then closed again.
inline int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int port = BindLoopback(s);
    ::close(s);
    return port;
}

}  // namespace vorna::test
