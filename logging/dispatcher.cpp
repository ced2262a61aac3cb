/*
 * Passes each event to the console and, if present, the file, both with the same timestamp. emit
 * does not consult the filter; that is up to its caller.
 */
#include "logging/dispatcher.h"

#include "logging/local_time.h"

namespace crv::logging {

void Dispatcher::emit(std::string_view target, Level level, std::string_view message) {
    const auto time = local_time_now();
    m_console->write(time, target, level, message);
    if (m_file) {
        m_file->write(time, target, level, message);
    }
}

bool Dispatcher::wait_until_written(std::chrono::steady_clock::time_point deadline) {
    // Called before the combined result, so a console timeout does not skip the file's wait.
    const bool console_done = m_console->wait_until_written(deadline);
    return (!m_file || m_file->wait_until_written(deadline)) && console_done;
}

void Dispatcher::wait_until_written() {
    m_console->wait_until_written();
    if (m_file) {
        m_file->wait_until_written();
    }
}

}  // namespace crv::logging
