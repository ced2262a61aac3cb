// A manual-reset event: stays signalled until the waiter resets it, so a
// signal given while nobody waits is not lost.
#pragma once

#include <condition_variable>
#include <mutex>

namespace crv {

class WakeEvent {
public:
    void signal();
    // Blocks until the event is signalled; does not reset it.
    void wait();
    void reset();

private:
    std::mutex m_mutex;  // guards m_signalled
    std::condition_variable m_changed;
    bool m_signalled = false;
};

}  // namespace crv
