/*
 * Keeps two process-wide settings in atomics, readable from any thread without a lock, and rounds
 * display refresh rates to whole numbers.
 */
#include "crv_cef/paint_mode.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace crv::cef {

namespace {

// Differs from both PaintMode values, so the exchange in set_paint_mode succeeds for the first
// caller alone, even when two race.
constexpr std::uint8_t kUnset = 0xFF;
std::atomic<std::uint8_t> g_paint_mode{kUnset};
std::atomic<std::int32_t> g_default_frame_rate{0};

}  // namespace

void set_paint_mode(PaintMode mode) {
    std::uint8_t expected = kUnset;
    if (!g_paint_mode.compare_exchange_strong(expected, static_cast<std::uint8_t>(mode))) {
        std::fputs("[cef] paint mode already initialized; ignoring re-init\n", stderr);
    }
}

PaintMode paint_mode() {
    const std::uint8_t mode = g_paint_mode.load();
    return mode == static_cast<std::uint8_t>(PaintMode::SharedTextures) ? PaintMode::SharedTextures
                                                                        : PaintMode::Software;
}

void set_default_frame_rate(std::int32_t rate) { g_default_frame_rate.store(rate); }

std::int32_t default_frame_rate() { return g_default_frame_rate.load(); }

std::int32_t round_refresh_rate(double hertz) {
    if (std::isnan(hertz) || hertz <= 0.0) {
        return 0;
    }
    // 59.94 becomes 60.44 and then 60; 0.4 becomes 0, the same result as for an invalid rate.
    const double rounded = std::trunc(hertz + 0.5);
    // Checked before the cast, because converting a double outside the integer's range is
    // undefined; infinity ends here too.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace crv::cef
