// The two socket operations the test server's conversation needs, written
// per system (http_test_server_posix.cpp, http_test_server_windows.cpp).
#pragma once

#include <cstddef>

namespace crv::test {

// Sends some of `size` bytes; the count sent, or 0 or less when the peer went
// away.
long send_some(int fd, const char* data, std::size_t size);

// Receives up to `size` bytes; the count, or 0 or less when the peer went away.
long receive_some(int fd, char* buffer, std::size_t size);

}  // namespace crv::test
