/*
 * Admits gestured popups against a sliding one-second window of opening times: after openings at
 * 0, 200 and 400 ms, a fourth must wait until 1000 ms.
 */
#include "crv_cef/popup_gate.h"

namespace crv::cef {

namespace {

constexpr std::chrono::seconds kWindow{1};

}  // namespace

PopupGate::Verdict PopupGate::admit(bool user_gesture, Clock::time_point now) {
    while (!m_opened.empty() && now - m_opened.front() >= kWindow) {
        m_opened.pop_front();
    }
    if (user_gesture && m_opened.size() < kPerSecond) {
        m_opened.push_back(now);
        return Verdict::Open;
    }
    const bool in_burst = m_last_drop && now - *m_last_drop < kWindow;
    // Refreshed by silent drops too, so a steady flood stays one burst.
    m_last_drop = now;
    return in_burst ? Verdict::Drop : Verdict::DropAndWarn;
}

}  // namespace crv::cef
