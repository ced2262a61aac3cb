// scripts/demo-server as a child process on a free port of 127.0.0.1, for
// runs of the whole program against a media server.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/background_process.h"

namespace crv::testing {

class DemoServer {
public:
    // Starts the server with its clips in `cache` (made there on the first
    // start, kept for later ones) and its request log in `log`, and waits
    // until it says where it listens.
    DemoServer(const std::filesystem::path& cache, const std::filesystem::path& log);
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // "http://127.0.0.1:PORT", or empty when the server did not start.
    const std::string& address() const { return m_address; }

private:
    BackgroundProcess m_server;
    std::string m_address;
};

}  // namespace crv::testing
