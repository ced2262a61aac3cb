// The Windows build has no chromium engine (it drives Debian's Chromium over
// a POSIX pipe): its table refuses to start, so nothing else of it is ever
// asked.
#include <cstdio>

#include "cef/src/runtime/engine_choice.h"
#include "cef/src/runtime/engine_table.h"

namespace cef_runtime {

namespace {

bool refuse_to_start(const cef_settings_t&, const std::vector<std::string>&, std::vector<std::string>) {
    std::fprintf(stderr, "[cef] this build has no chromium engine: set VELINOR_CEF_ENGINE=sim-live to run without web pages.\n");
    return false;
}

}  // namespace

bool chromium_installed() { return false; }

const EngineTable& chromium_engine() {
    static const EngineTable table = [] {
        EngineTable absent = sim_live_engine();
        absent.start = &refuse_to_start;
        return absent;
    }();
    return table;
}

}  // namespace cef_runtime
