#include "logging/logging.h"

#include <memory>
#include <mutex>

#include "logging/console.h"
#include "logging/dispatcher.h"
#include "logging/filter.h"
#include "logging/log_file.h"
#include "logging/probes.h"

namespace crv::logging {

namespace detail {
std::atomic<std::uint8_t> g_max_level{static_cast<std::uint8_t>(LevelFilter::Off)};
std::atomic<std::uint32_t> g_filter_generation{0};
}  // namespace detail

namespace {

std::mutex g_state_mutex;  // guards g_state
struct LoggingState {
    bool set_up = false;
    // Empty when the run has no log file. Kept even when the file could not
    // be opened: it is the file the user asked for.
    std::string log_file_path;
} g_state;

// Written once by set-up; never replaced or freed, so a reader that loaded it
// may keep using it.
std::atomic<Dispatcher*> g_dispatcher{nullptr};

std::unique_ptr<Output> make_file_output(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto file = open_log_file(path);
    if (!file) {
        return nullptr;
    }
    // Owned by the writer thread's sink; only that thread writes through it.
    auto shared = std::make_shared<LogFile>(std::move(*file));
    return std::make_unique<Output>(LineStyle{LineStyle::Kind::File}, "crv-log-file",
                                    [shared](std::string_view line) { shared->write(line); });
}

}  // namespace

Dispatcher* installed_dispatcher() { return g_dispatcher.load(std::memory_order_acquire); }

void init_logging(std::string_view log_file_path, std::string_view filter_text) {
    std::string path(log_file_path);
    std::string filter_source(filter_text);

    const std::lock_guard lock(g_state_mutex);
    if (g_state.set_up) {
        return;
    }
    const LineStyle console_style{LineStyle::Kind::Console, trace_requested(filter_source),
                                  console_wants_colours()};
    auto console = std::make_unique<Output>(console_style, "crv-log-console", write_to_console);
    auto file = make_file_output(path);
    Filter filter = Filter::from_text(filter_source);
    const LevelFilter most_verbose = filter.most_verbose();
    const LevelProbes probes = probe_levels(filter);

    g_dispatcher.store(new Dispatcher(std::move(filter), std::move(console), std::move(file)),
                       std::memory_order_release);
    detail::g_max_level.store(static_cast<std::uint8_t>(most_verbose), std::memory_order_relaxed);
    // Callsites that looked before set-up re-ask the filter.
    detail::g_filter_generation.fetch_add(1, std::memory_order_release);
    store_level_probes(probes);

    g_state.log_file_path = std::move(path);
    g_state.set_up = true;
}

std::optional<std::string> current_log_file() {
    const std::lock_guard lock(g_state_mutex);
    if (!g_state.set_up || g_state.log_file_path.empty()) {
        return std::nullopt;
    }
    return g_state.log_file_path;
}

bool flush_logs(std::chrono::milliseconds limit) {
    Dispatcher* dispatcher = installed_dispatcher();
    return dispatcher == nullptr || dispatcher->wait_until_written(std::chrono::steady_clock::now() + limit);
}

bool enabled(std::string_view target, Level level) {
    const Dispatcher* dispatcher = installed_dispatcher();
    return dispatcher != nullptr && dispatcher->enabled(target, level);
}

void emit(std::string_view target, Level level, std::string_view message) {
    if (Dispatcher* dispatcher = installed_dispatcher()) {
        dispatcher->emit(target, level, message);
    }
}

}  // namespace crv::logging
