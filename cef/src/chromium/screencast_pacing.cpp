/*
 * Decides, for one target, which frames are painted, when a settling screenshot may be taken and
 * when the device size must be sent. Frame serials tie the steps together: frame_arrived hands one
 * out, and paint_due and begin_settle turn it down once a newer frame has come. begin_settle and
 * end_settle bracket a screenshot, and a size taken between them is forgotten at the end so that
 * it is sent again. Nothing here locks, so the caller must hold the lock that guards the state.
 */
#include "cef/src/chromium/screencast_pacing.h"

#include <utility>

namespace cef_runtime::chromium {

std::uint64_t frame_arrived(Pacing& pacing) { return ++pacing.frames; }

bool is_newest(const Pacing& pacing, std::uint64_t serial) { return pacing.frames == serial; }

std::optional<std::chrono::milliseconds> paint_due(Pacing& pacing, std::uint64_t serial,
                                                   PacingClock::time_point now) {
    if (!is_newest(pacing, serial)) {
        return std::nullopt;
    }
    const auto next = pacing.last_paint + std::chrono::milliseconds(1000 / pacing.frame_rate);
    if (now < next) {
        // Rounded up because 0 means paint now: 0.4 ms left becomes 1 ms.
        return std::chrono::ceil<std::chrono::milliseconds>(next - now);
    }
    // Must be worked out before last_paint is overwritten, as it measures the gap between the two
    // paints.
    pacing.painted_in_burst = now - pacing.last_paint < kSettleDelay;
    pacing.last_paint = now;
    return std::chrono::milliseconds(0);
}

bool repeats_newest_image(Pacing& pacing, std::shared_ptr<const std::string> image) {
    if (image && pacing.newest_image && *image == *pacing.newest_image) {
        return true;
    }
    pacing.newest_image = std::move(image);
    return false;
}

bool settle_wanted(const Pacing& pacing, std::chrono::milliseconds interval) {
    return interval.count() > 0 || pacing.painted_in_burst;
}

bool begin_settle(Pacing& pacing, std::uint64_t serial) {
    if (!is_newest(pacing, serial) || !pacing.screencasting || pacing.hidden || pacing.capturing) {
        return false;
    }
    pacing.capturing = true;
    return true;
}

bool end_settle(Pacing& pacing) {
    pacing.capturing = false;
    const bool resend = std::exchange(pacing.resized_while_capturing, false);
    if (resend) {
        pacing.device_width = 0;
        pacing.device_height = 0;
    }
    return resend;
}

bool take_device_size(Pacing& pacing, int width, int height) {
    if (pacing.device_width == width && pacing.device_height == height && pacing.screencasting) {
        return false;
    }
    pacing.device_width = width;
    pacing.device_height = height;
    pacing.resized_while_capturing = pacing.capturing;
    return true;
}

}  // namespace cef_runtime::chromium
