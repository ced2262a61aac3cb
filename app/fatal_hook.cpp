/*
 * Wraps the current fatal hook in one that records the message with a backtrace, then passes it
 * on.
 */
#include "app/fatal_hook.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "base/backtrace.h"
#include "base/fatal.h"
#include "logging/logging.h"

namespace crv::app {

void install_fatal_hook() {
    // The lambda must exist before set_fatal_hook can return the earlier hook, so both share this
    // slot, which is filled in afterwards.
    auto previous = std::make_shared<FatalHook>();
    *previous = set_fatal_hook([previous](std::string_view message) {
        const std::string trace = capture_backtrace();
        if (logging::enabled("panic", logging::Level::Error)) {
            logging::emit("panic", logging::Level::Error, fmt::format("PANIC: {}\n{}", message, trace));
            // The process aborts next; the line must be out before it does.
            logging::flush_logs();
        }
        fmt::print(stderr, "PANIC: {}\n{}\n", message, trace);
        if (*previous) {
            (*previous)(message);
        }
    });
}

}  // namespace crv::app
