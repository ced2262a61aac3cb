// Which of a page's popups (`window.open`, `target="_blank"`) may reach the
// system's URL opener: only those the user asked for with a gesture, and no
// more than a few a second, so a page cannot flood the desktop with browser
// windows. Whatever is dropped is reported once per burst.
//
// Threading: one gate per browser, used on the CEF UI thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace crv::cef {

class PopupGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kPerSecond = 3;

    enum class Verdict {
        Open,
        Drop,
        DropAndWarn
    };

    // `now` is monotonic; a drop warns unless another drop came within the
    // second before it.
    Verdict admit(bool user_gesture, Clock::time_point now);

private:
    std::deque<Clock::time_point> m_opened;  // within the last second
    std::optional<Clock::time_point> m_last_drop;
};

}  // namespace crv::cef
