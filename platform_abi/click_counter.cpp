#include "platform_abi/click_counter.h"

#include <cstdlib>

namespace crv::platform_abi {

std::int32_t ClickCounter::press(unsigned int button, std::int32_t x, std::int32_t y, std::uint64_t time_ms) {
    // A clock that wrapped around makes a press seem older than the last:
    // it starts a new series.
    const bool continues = m_count > 0 && m_count < kMaxCount && button == m_button && time_ms >= m_time_ms &&
                           time_ms - m_time_ms <= m_limits.interval_ms && std::abs(x - m_x) <= m_limits.slop_x &&
                           std::abs(y - m_y) <= m_limits.slop_y;
    m_count = continues ? m_count + 1 : 1;
    m_button = button;
    m_x = x;
    m_y = y;
    m_time_ms = time_ms;
    return m_count;
}

}  // namespace crv::platform_abi
