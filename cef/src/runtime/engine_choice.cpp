/*
 * Turns an environment value into an engine kind, a kind into its function table, and keeps the
 * table in use for the whole process. During cef_initialize the runtime calls choose_engine,
 * passes the result through engine_table and stores it with use_engine. From then on engine()
 * returns that table on whichever thread asks.
 */
#include "cef/src/runtime/engine_choice.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace cef_runtime {

namespace {

// Set inside cef_initialize before the runtime's threads start, and read
// by them.
std::atomic<const EngineTable*> g_engine{nullptr};

}  // namespace

// The match is exact, and an empty optional equals no text. Unset, "chromium" and "SIM" therefore
// all end at Chromium.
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
    // The deterministic engine is for tests, which would only be cluttered.
    if (kind != EngineKind::Sim) {
        std::fprintf(stderr, "[cef] engine: %s\n", engine_name(kind));
    }
    return kind;
}

const EngineTable& engine_table(EngineKind kind) {
    switch (kind) {
        case EngineKind::Chromium: return chromium_engine();
        case EngineKind::SimLive: return sim_live_engine();
        case EngineKind::Sim: break;
    }
    return sim_engine();
}

const EngineTable& engine() {
    const EngineTable* table = g_engine.load();
    return table != nullptr ? *table : sim_engine();
}

// Only the address is kept, so the table must outlive its use.
void use_engine(const EngineTable& table) { g_engine.store(&table); }

const char* engine_name(EngineKind kind) {
    switch (kind) {
        case EngineKind::Chromium: return "chromium";
        case EngineKind::SimLive: return "sim-live";
        case EngineKind::Sim: break;
    }
    return "sim";
}

}  // namespace cef_runtime
