#include "tests/integration/linux/private_bus.h"

namespace crv::testing {

PrivateBus::PrivateBus()
    : m_daemon({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}) {
    // The daemon's first line is its address, once it listens.
    m_address = m_daemon.wait_for_line([](const std::string&) { return true; }, std::chrono::seconds(10))
                    .value_or("");
}

}  // namespace crv::testing
