// A loopback TCP port that refuses connections for as long as the object
// lives: a socket bound to it that never listens. Unlike a port whose server
// was just stopped, no other program can take it over meanwhile.
#pragma once

namespace crv::test {

class ClosedPort {
public:
    // `port()` is 0 when no socket could be bound.
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;  // the bound socket, as the http test server keeps its own
    int m_port = 0;
};

}  // namespace crv::test
