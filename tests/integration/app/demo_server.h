// scripts/demo-server as a child process on a free port of 127.0.0.1, for
// runs of the whole program against a media server.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace crv::testing {

class DemoServer {
public:
    // Starts the server with its clips in `cache` (made there on the first
    // start, kept for later ones) and its request log in `log`, and waits
    // until it says where it listens.
    DemoServer(const std::filesystem::path& cache, const std::filesystem::path& log);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // "http://127.0.0.1:PORT", or empty when the server did not start.
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}  // namespace crv::testing
