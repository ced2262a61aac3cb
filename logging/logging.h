// Process-wide logging: levelled events with a target, a directive filter, and
// two outputs (standard error and the log file), each drained by its own
// writer thread from a bounded queue so that logging never waits for I/O.
// Every line is redacted before it is queued.
//
// Threading: any thread may log. `init_logging` runs once, on the main thread,
// before other threads log; events emitted before it are lost.
#pragma once

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace crv::logging {

enum class Level : std::uint8_t {
    Trace = 0,
    Debug = 1,
    Info = 2,
    Warn = 3,
    Error = 4
};

// Sets up the outputs and the filter. An empty log file path disables the log
// file. A second call has no effect.
void init_logging(std::string_view log_file_path, std::string_view filter_text);

// Waits until both outputs have written every line logged before the call,
// for at most `limit`: the exit paths call it so that their last lines are
// not lost with the process. True when everything was written (or there is
// nothing to wait for before set-up); false when the limit passed first or
// when called on a writer thread.
bool flush_logs(std::chrono::milliseconds limit = std::chrono::seconds(2));

// The log file path given to set-up, or nothing before set-up or when empty.
std::optional<std::string> current_log_file();

// Logs one line from a foreign source (codes: 2 CEF, 3 Media, 4 Platform,
// 5 JS, 6 Resource; levels: 1 DEBUG, 2 INFO, 3 WARN, anything else ERROR).
void log_foreign(std::int32_t target_code, std::int32_t level_code, const char* text,
                 std::size_t length);

// Bridges one libmpv log message (libmpv's numeric level) to target "mpv".
void log_mpv_message(std::string_view prefix, std::int32_t mpv_level, std::string_view text);

// The libmpv log level to request so that libmpv produces only what the "mpv"
// target keeps: "debug", "v", "info", "warn", "error" or "no".
std::string_view mpv_log_request_level();

// Which levels the filter enables for target "CEF".
struct CefLevelFlags {
    bool trace = false;
    bool debug = false;
    bool info = false;
    bool warn = false;
};
CefLevelFlags cef_level_flags();

// True when an event of this target and level would be written.
bool enabled(std::string_view target, Level level);

// Writes an event that passed `enabled` (the message is already formatted).
void emit(std::string_view target, Level level, std::string_view message);

namespace detail {
// The most verbose level any directive enables; the cheap first check before a
// callsite looks at its own target. Starts above Error so nothing passes
// before set-up.
extern std::atomic<std::uint8_t> g_max_level;

// Bumped by set-up so that callsites forget interest cached before it.
extern std::atomic<std::uint32_t> g_filter_generation;

// Caches, per callsite, whether the filter is interested in it.
class Callsite {
public:
    constexpr Callsite(std::string_view target, Level level) : m_target(target), m_level(level) {}
    bool interested() {
        const std::uint32_t generation = g_filter_generation.load(std::memory_order_acquire);
        std::uint32_t cached = m_cache.load(std::memory_order_relaxed);
        if ((cached >> 1U) != generation) {
            cached = (generation << 1U) | (enabled(m_target, m_level) ? 1U : 0U);
            m_cache.store(cached, std::memory_order_relaxed);
        }
        return (cached & 1U) != 0;
    }

private:
    std::string_view m_target;
    Level m_level;
    std::atomic<std::uint32_t> m_cache{0xFFFFFFFFU};
};

inline bool level_passes(Level level) {
    return static_cast<std::uint8_t>(level) >= g_max_level.load(std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace crv::logging

// Logs with a literal target; the arguments are formatted only when enabled.
#define CRV_LOG(level, target, ...)                                                       \
    do {                                                                                  \
        if (::crv::logging::detail::level_passes(level)) {                                \
            static ::crv::logging::detail::Callsite crv_log_callsite_{(target), (level)}; \
            if (crv_log_callsite_.interested()) {                                         \
                ::crv::logging::emit((target), (level), ::fmt::format(__VA_ARGS__));      \
            }                                                                             \
        }                                                                                 \
    } while (false)

#define CRV_TRACE(target, ...) CRV_LOG(::crv::logging::Level::Trace, target, __VA_ARGS__)
#define CRV_DEBUG(target, ...) CRV_LOG(::crv::logging::Level::Debug, target, __VA_ARGS__)
#define CRV_INFO(target, ...) CRV_LOG(::crv::logging::Level::Info, target, __VA_ARGS__)
#define CRV_WARN(target, ...) CRV_LOG(::crv::logging::Level::Warn, target, __VA_ARGS__)
#define CRV_ERROR(target, ...) CRV_LOG(::crv::logging::Level::Error, target, __VA_ARGS__)
