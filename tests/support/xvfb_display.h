// A private X server for tests that need a real display. Starting it sets
// DISPLAY for this process (and the programs it starts); destroying it stops
// the server.
#pragma once

#include <sys/types.h>

#include <string>

namespace crv::testing {

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", or empty when the server could not start.
    const std::string& name() const { return m_name; }

    // Ends the server now, under the feet of its clients.
    void stop();

private:
    pid_t m_server = -1;
    std::string m_name;
};

}  // namespace crv::testing
