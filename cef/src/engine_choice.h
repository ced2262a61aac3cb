// Which engine runs behind the API, decided once per `cef_initialize`.
//
// - Chromium: Debian's Chromium, headless, driven over its DevTools pipe;
//   the default whenever the browser is installed.
// - SimLive: the in-process engine's live mode (loads end at once, each
//   browser paints a colour of its own); used when Chromium is missing.
// - Sim: the deterministic in-process engine the unit tests drive.
//
// VELINOR_CEF_ENGINE overrides the default: "chromium", "sim-live" or "sim".
#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

enum class EngineKind { Sim, SimLive, Chromium };

inline constexpr const char* kChromiumPath = "/usr/bin/chromium";

// The engine for an environment value (none when unset) and whether the
// Chromium executable exists. An unknown value picks the default.
EngineKind decide_engine(const std::optional<std::string>& variable, bool chromium_installed);

// Whether the Chromium executable is there (never on Windows, where the
// engine does not exist).
bool chromium_installed();

// Reads the environment and the file system, remembers the choice and
// writes it to standard error.
EngineKind choose_engine();
EngineKind chosen_engine();

const char* engine_name(EngineKind kind);

}  // namespace cef_runtime
