// A private virtual X display for tests that need libmpv's real window.
#pragma once

#include <string>

#include <sys/types.h>

namespace crv::mpv::testing {

class Xvfb {
public:
    // Starts Xvfb on a free display and points DISPLAY at it.
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return m_pid > 0; }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace crv::mpv::testing
