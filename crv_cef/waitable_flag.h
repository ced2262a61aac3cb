// A flag other threads can wait on (a layer's created, closed and
// main-frame-loaded states).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace crv::cef {

class WaitableFlag {
public:
    void set(bool value) {
        {
            std::lock_guard lock(m_mutex);
            m_value = value;
        }
        m_changed.notify_all();
    }
    bool get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void wait() const {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_value; });
    }
    // False when the flag was still clear after `timeout`.
    bool wait_for(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_value; });
    }

private:
    mutable std::mutex m_mutex;  // guards m_value
    mutable std::condition_variable m_changed;
    bool m_value = false;
};

}  // namespace crv::cef
