// The two socket operations the test server's conversation needs, written
// per system (http_test_server_posix.cpp, http_test_server_windows.cpp).
#pragma once

#include <string>

namespace crv::test {

// Sends everything; false when the peer went away.
bool send_all(int fd, const std::string& data);

// Reads up to the end of the request head; empty when the peer went away.
std::string read_head(int fd);

}  // namespace crv::test
