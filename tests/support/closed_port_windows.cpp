// The closed port on Windows.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/closed_port.h"

namespace crv::test {

// The socket handle is kept in the `int` field as the http test server keeps
// its own: kernel handles' significant bits fit 32.
ClosedPort::ClosedPort() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET) {
        WSACleanup();
        return;
    }
    m_fd = static_cast<int>(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0) {
        ::closesocket(static_cast<SOCKET>(static_cast<unsigned int>(m_fd)));
        WSACleanup();
    }
}

}  // namespace crv::test
