// The log dispatcher: the filter and the outputs every event goes to.
//
// One is installed per process by set-up and lives until the process ends;
// the exit paths wait for its queues (flush_logs) so the last lines are kept.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "logging/filter.h"
#include "logging/logging.h"
#include "logging/output.h"

namespace crv::logging {

class Dispatcher {
public:
    // `file` is null when the run has no log file.
    Dispatcher(Filter filter, std::unique_ptr<Output> console, std::unique_ptr<Output> file)
        : m_filter(std::move(filter)), m_console(std::move(console)), m_file(std::move(file)) {}

    const Filter& filter() const { return m_filter; }
    bool enabled(std::string_view target, Level level) const { return m_filter.enabled(target, level); }

    // Writes an event to every output, stamped with the current local time.
    void emit(std::string_view target, Level level, std::string_view message);

    // Blocks until the outputs have written every line queued so far.
    void wait_until_written();
    // As above, giving up at `deadline`; false when it did.
    bool wait_until_written(std::chrono::steady_clock::time_point deadline);

private:
    const Filter m_filter;
    const std::unique_ptr<Output> m_console;
    const std::unique_ptr<Output> m_file;
};

// The process-wide dispatcher; null before set-up.
Dispatcher* installed_dispatcher();

}  // namespace crv::logging
