/*
 * Starts Xvfb as a child process and learns its display number through a pipe, then publishes it
 * in DISPLAY. The name stays empty if no number arrives.
 */
#include "tests/support/xvfb_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace crv::testing {

XvfbDisplay::XvfbDisplay() {
    int ready[2];
    if (pipe(ready) != 0) {
        return;
    }
    m_server = fork();
    if (m_server == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this copy closed, a server that dies early ends the pipe, and the loop stops without
    // waiting for the timeout.
    close(ready[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd readable{ready[0], POLLIN, 0};
    char c = 0;
    // The 20 seconds apply to each wait for a byte, not to the whole start.
    while (poll(&readable, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) {
        m_name = ":" + number;
        setenv("DISPLAY", m_name.c_str(), 1);
    }
}

XvfbDisplay::~XvfbDisplay() {
    stop();
    unsetenv("DISPLAY");
}

void XvfbDisplay::stop() {
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
        // Makes a second call harmless, as when the destructor follows an explicit stop.
        m_server = -1;
    }
}

}  // namespace crv::testing
