#include "tests/windows/windows/log_lines.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "logging/logging.h"

namespace crv::windows::testing {

LogLines::LogLines() { logging::init_logging(m_dir.file("test.log"), "debug"); }

std::string LogLines::text() const { return m_dir.read("test.log").value_or(""); }

bool LogLines::wait_for(std::string_view text) const {
    // The file writer runs on its own thread; poll what it has written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (this->text().find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace crv::windows::testing
