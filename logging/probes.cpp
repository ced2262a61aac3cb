/*
 * Asks the filter which levels it keeps for "mpv" and "CEF", and holds the answers for later
 * calls. Probing only returns a result; the getters see it once it has been stored.
 */
#include "logging/probes.h"

#include <string_view>

namespace crv::logging {
namespace {

// All false until set-up.
LevelProbes g_probes;

}  // namespace

LevelProbes probe_levels(const Filter& filter) {
    LevelProbes probes;
    for (std::size_t i = 0; i < probes.mpv.size(); ++i) {
        probes.mpv[i] = filter.enabled("mpv", static_cast<Level>(i));
    }
    probes.cef.trace = filter.enabled("CEF", Level::Trace);
    probes.cef.debug = filter.enabled("CEF", Level::Debug);
    probes.cef.info = filter.enabled("CEF", Level::Info);
    probes.cef.warn = filter.enabled("CEF", Level::Warn);
    return probes;
}

void store_level_probes(const LevelProbes& probes) { g_probes = probes; }

std::string_view mpv_log_request_level() {
    // libmpv's "debug" messages come back as TRACE, its "v" ones as DEBUG.
    static constexpr std::array<std::string_view, 5> kRequest = {"debug", "v", "info", "warn", "error"};
    // Runs from most to least verbose, so the first kept level wins: with only WARN and ERROR
    // kept, the request is "warn".
    for (std::size_t i = 0; i < kRequest.size(); ++i) {
        if (g_probes.mpv[i]) {
            return kRequest[i];
        }
    }
    return "no";
}

CefLevelFlags cef_level_flags() { return g_probes.cef; }

}  // namespace crv::logging
