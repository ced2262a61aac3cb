// Which levels the filter keeps for the two foreign producers that filter at
// their source: libmpv and the browser host are asked to produce only what
// would be written.
#pragma once

#include <array>

#include "logging/filter.h"
#include "logging/logging.h"

namespace crv::logging {

struct LevelProbes {
    // Indexed by level, TRACE to ERROR.
    std::array<bool, 5> mpv{};
    CefLevelFlags cef;
};

LevelProbes probe_levels(const Filter& filter);

// Records the probes of the installed filter. Called once by set-up, before
// other threads read them, so readers take no lock.
void store_level_probes(const LevelProbes& probes);

}  // namespace crv::logging
