// Click counts for mouse presses: X reports single presses only, the browser
// wants double and triple clicks counted.
#pragma once

#include <cstdint>

namespace crv::linux_platform {

class ClickCounter {
public:
    // Presses of the same button at most this far apart in time and space
    // continue a series.
    static constexpr std::uint64_t kIntervalMs = 500;
    static constexpr std::int32_t kSlopPixels = 4;
    static constexpr std::int32_t kMaxCount = 3;

    // The count for a press of `button` at (x, y) at X server time `time_ms`:
    // 1 for a new series, then 2, 3, and back to 1 after a triple click.
    std::int32_t press(unsigned int button, std::int32_t x, std::int32_t y, std::uint64_t time_ms);
    // The count of the series the latest press belongs to (for its release).
    std::int32_t count() const { return m_count; }

private:
    unsigned int m_button = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::uint64_t m_time_ms = 0;
    std::int32_t m_count = 0;
};

}  // namespace crv::linux_platform
