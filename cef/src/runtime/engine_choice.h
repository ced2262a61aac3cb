// Which engine runs behind the API, decided once per `cef_initialize`.
//
// - Chromium: Debian's Chromium, headless, driven over its DevTools pipe;
//   the default. When it is missing `cef_initialize` fails and says so: a
//   program without its pages must not pass for a working one.
// - SimLive: the in-process engine's live mode (loads end at once, each
//   browser paints a colour of its own), for runs without Chromium.
// - Sim: the deterministic in-process engine the unit tests drive.
//
// VELINOR_CEF_ENGINE overrides the default: "chromium", "sim-live" or "sim".
#pragma once

#include <optional>
#include <string>

#include "cef/src/runtime/engine_table.h"

namespace cef_runtime {

enum class EngineKind {
    Sim,
    SimLive,
    Chromium
};

inline constexpr const char* kChromiumPath = "/usr/bin/chromium";

// The engine for an environment value (none when unset). An unknown value
// picks the default.
EngineKind decide_engine(const std::optional<std::string>& variable);

// Whether the Chromium executable is there (never on Windows, where the
// engine does not exist).
bool chromium_installed();

// Reads the environment and writes the choice to standard error.
EngineKind choose_engine();

const char* engine_name(EngineKind kind);

// The table of an engine.
const EngineTable& engine_table(EngineKind kind);

}  // namespace cef_runtime
