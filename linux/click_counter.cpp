/*
 * Counts a series of presses by comparing each with the one just before it.
 */
#include "linux/click_counter.h"

#include <cstdlib>

namespace crv::linux_platform {

std::int32_t ClickCounter::press(unsigned int button, std::int32_t x, std::int32_t y, std::uint64_t time_ms) {
    // The time order is tested first because the unsigned difference would wrap for an earlier
    // time.
    const bool continues = m_count > 0 && m_count < kMaxCount && button == m_button &&
                           time_ms >= m_time_ms && time_ms - m_time_ms <= kIntervalMs &&
                           std::abs(x - m_x) <= kSlopPixels && std::abs(y - m_y) <= kSlopPixels;
    m_count = continues ? m_count + 1 : 1;
    m_button = button;
    m_x = x;
    m_y = y;
    m_time_ms = time_ms;
    return m_count;
}

}  // namespace crv::linux_platform
