// The closed port on POSIX systems.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/closed_port.h"

namespace crv::test {

ClosedPort::ClosedPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the empty initialiser, so bind picks a free one and getsockname writes
    // it back into address. If either call fails m_port remains 0, and the destructor still closes
    // the socket.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace crv::test
