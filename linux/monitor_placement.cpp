/*
 * Places a window on one monitor by moving its rectangle through three coordinate systems:
 * relative to the work area, on the screen, and relative to the chosen monitor. Monitors are first
 * cut to the work area, then one is chosen by largest overlap or, failing that, by smallest
 * distance. `fit_rect_to_work_area` does the actual fitting in that monitor's coordinates, and the
 * result is shifted back.
 */
#include "linux/monitor_placement.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform_abi/placement.h"

namespace crv::linux_platform {

namespace {

// Holds edges instead of sizes, with right and bottom exclusive. They are 64 bits wide because x +
// width of two large 32-bit values would overflow.
struct Span64 {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

Span64 span_of(const ScreenArea& area) {
    return {area.x, area.y, static_cast<std::int64_t>(area.x) + area.width,
            static_cast<std::int64_t>(area.y) + area.height};
}

bool is_empty(const ScreenArea& area) { return area.width <= 0 || area.height <= 0; }

// The part of the monitor inside the work area, or the whole monitor when the
// work area leaves nothing of it.
ScreenArea usable_part(const ScreenArea& monitor, const ScreenArea& work_area) {
    const Span64 a = span_of(monitor);
    const Span64 b = span_of(work_area);
    const std::int64_t left = std::max(a.left, b.left);
    const std::int64_t top = std::max(a.top, b.top);
    const std::int64_t right = std::min(a.right, b.right);
    const std::int64_t bottom = std::min(a.bottom, b.bottom);
    if (is_empty(work_area) || right <= left || bottom <= top) {
        return monitor;
    }
    // The narrowing loses nothing: each corner coordinate is one of the two 32-bit inputs, and the
    // size is at most the monitor's. A 1920x1080 monitor at 0,0 with a work area starting at 0,30
    // and reaching its other edges becomes 0,30 with 1920x1050.
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
            static_cast<std::int32_t>(bottom - top)};
}

std::int64_t overlap(const Span64& a, const Span64& b) {
    const std::int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both signs are tested because two negative extents would multiply to a positive area: a gap
    // of 10 both ways would count as 100.
    return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance from the window's centre to the nearest point of the area.
std::int64_t distance_squared(const Span64& window, const Span64& area) {
    const std::int64_t cx = window.left + (window.right - window.left) / 2;
    const std::int64_t cy = window.top + (window.bottom - window.top) / 2;
    // Clamping makes the difference 0 while the centre is within the area's range; a centre at
    // 2000 against 0 to 1920 gives 80.
    const std::int64_t dx = cx - std::clamp(cx, area.left, area.right);
    const std::int64_t dy = cy - std::clamp(cy, area.top, area.bottom);
    return dx * dx + dy * dy;
}

// `areas` must not be empty, and the returned reference points into it. Both passes compare
// strictly, so on a tie the earlier monitor is kept.
const ScreenArea& monitor_of(const Span64& window, const std::vector<ScreenArea>& areas) {
    const ScreenArea* best = &areas.front();
    std::int64_t best_overlap = 0;
    for (const ScreenArea& area : areas) {
        const std::int64_t shared = overlap(window, span_of(area));
        if (shared > best_overlap) {
            best = &area;
            best_overlap = shared;
        }
    }
    if (best_overlap > 0) {
        return *best;
    }
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    for (const ScreenArea& area : areas) {
        const std::int64_t distance = distance_squared(window, span_of(area));
        if (distance < best_distance) {
            best = &area;
            best_distance = distance;
        }
    }
    return *best;
}

// Saved positions come from a file anyone may edit: sums saturate.
std::int32_t plus(std::int64_t a, std::int64_t b) {
    return platform_abi::round_saturated(static_cast<double>(a) + static_cast<double>(b));
}

}  // namespace

platform_abi::WindowRect place_on_monitor(const platform_abi::WindowRect& rect,
                                          std::span<const ScreenArea> monitors, const ScreenArea& work_area) {
    std::vector<ScreenArea> areas;
    for (const ScreenArea& monitor : monitors) {
        if (!is_empty(monitor)) {
            areas.push_back(usable_part(monitor, work_area));
        }
    }
    if (areas.empty()) {
        if (is_empty(work_area)) {
            return platform_abi::fit_rect_to_work_area(rect, std::nullopt);
        }
        areas.push_back(work_area);
    }
    const std::int64_t left = static_cast<std::int64_t>(work_area.x) + rect.x;
    const std::int64_t top = static_cast<std::int64_t>(work_area.y) + rect.y;
    // Negative sizes count as 0, so such a window overlaps nothing and the nearest monitor is
    // taken.
    const ScreenArea& target =
        rect.has_position
            ? monitor_of({left, top, left + std::max(rect.width, 0), top + std::max(rect.height, 0)}, areas)
            : areas.front();
    // Fitted in the monitor's own coordinates, then moved back.
    platform_abi::WindowRect local = rect;
    // With the work area at 0,30 and a monitor part at 1920,30, a saved 2000,100 is 2000,130 on
    // the screen and 80,100 on the monitor. If the fit leaves that alone, the shift back gives
    // 2000,100 again.
    if (rect.has_position) {
        local.x = plus(left, -static_cast<std::int64_t>(target.x));
        local.y = plus(top, -static_cast<std::int64_t>(target.y));
    }
    platform_abi::WindowRect fitted =
        platform_abi::fit_rect_to_work_area(local, platform_abi::WindowSize{target.width, target.height});
    // Applied without a saved position too, since the fitted coordinates are relative to the
    // target monitor in either case.
    fitted.x = plus(fitted.x, static_cast<std::int64_t>(target.x) - work_area.x);
    fitted.y = plus(fitted.y, static_cast<std::int64_t>(target.y) - work_area.y);
    return fitted;
}

}  // namespace crv::linux_platform
