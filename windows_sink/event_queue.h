// The bounded queue between the playback coordinator and the "windows-sink"
// thread. The coordinator never waits: when the sink thread falls behind by
// a full queue, newer notifications are dropped until it catches up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "mpv/mpv.h"

namespace crv::windows_sink {

inline constexpr std::size_t kQueueLimit = 256;

class EventQueue {
public:
    // Copies the notification in unless the queue is full, then wakes the
    // taker either way. False when it was dropped.
    bool offer(const mpv::Notification& notification);

    // Everything queued, in order. Waits up to `max_wait` only when the queue
    // is empty and no wake is pending; a wake is used up by the wait.
    std::vector<mpv::Notification> take_all(std::chrono::milliseconds max_wait);

    // Ends a wait at once (the session is stopping).
    void wake();

private:
    std::mutex m_mutex;  // guards m_events and m_woken
    std::condition_variable m_changed;
    std::vector<mpv::Notification> m_events;
    bool m_woken = false;
};

}  // namespace crv::windows_sink
