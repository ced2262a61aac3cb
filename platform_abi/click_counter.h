// Click counts for mouse presses: the window systems report single presses,
// the browser wants double and triple clicks counted.
#pragma once

#include <cstdint>

namespace crv::platform_abi {

// How close two presses must be to continue a series: at most `interval_ms`
// apart, and at most `slop_x` and `slop_y` pixels from the previous press.
struct ClickLimits {
    std::uint64_t interval_ms = 0;
    std::int32_t slop_x = 0;
    std::int32_t slop_y = 0;
};

class ClickCounter {
public:
    static constexpr std::int32_t kMaxCount = 3;

    explicit ClickCounter(ClickLimits limits) : m_limits(limits) {}

    // The count for a press of `button` at (x, y) at time `time_ms` of the
    // window system's clock: 1 for a new series, then 2, 3, and back to 1
    // after a triple click.
    std::int32_t press(unsigned int button, std::int32_t x, std::int32_t y, std::uint64_t time_ms);
    // The count of the series the latest press belongs to (for its release).
    std::int32_t count() const { return m_count; }

private:
    ClickLimits m_limits;
    unsigned int m_button = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::uint64_t m_time_ms = 0;
    std::int32_t m_count = 0;
};

}  // namespace crv::platform_abi
