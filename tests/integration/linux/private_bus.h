// A D-Bus daemon of the test's own (dbus-daemon --session), so that what a
// test registers or asks for never meets the machine's buses.
#pragma once

#include <string>

#include "tests/support/background_process.h"

namespace crv::testing {

class PrivateBus {
public:
    // Starts the daemon and waits until it says where it listens.
    PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus address ("unix:path=..."), empty when the daemon did not start.
    const std::string& address() const { return m_address; }

private:
    BackgroundProcess m_daemon;
    std::string m_address;
};

}  // namespace crv::testing
