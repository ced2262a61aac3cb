#include "cef/src/runtime/engine_choice.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace cef_runtime {

namespace {

std::atomic<EngineKind> g_engine{EngineKind::Sim};

}  // namespace

EngineKind decide_engine(const std::optional<std::string>& variable) {
    if (variable == "sim") {
        return EngineKind::Sim;
    }
    if (variable == "sim-live") {
        return EngineKind::SimLive;
    }
    return EngineKind::Chromium;
}

EngineKind choose_engine() {
    const char* variable = std::getenv("VELINOR_CEF_ENGINE");
    const EngineKind kind =
        decide_engine(variable != nullptr ? std::optional<std::string>(variable) : std::nullopt);
    g_engine.store(kind);
    // The deterministic engine is for tests, which would only be cluttered.
    if (kind != EngineKind::Sim) {
        std::fprintf(stderr, "[cef] engine: %s\n", engine_name(kind));
    }
    return kind;
}

EngineKind chosen_engine() { return g_engine.load(); }

bool keeps_call_records() { return chosen_engine() == EngineKind::Sim; }

const char* engine_name(EngineKind kind) {
    switch (kind) {
        case EngineKind::Chromium: return "chromium";
        case EngineKind::SimLive: return "sim-live";
        case EngineKind::Sim: break;
    }
    return "sim";
}

}  // namespace cef_runtime
