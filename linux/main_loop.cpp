/*
 * Parks the caller on a condition variable until a flag is set; the flag is never cleared, so
 * later runs return at once.
 */
#include "linux/main_loop.h"

namespace crv::linux_platform {

void MainLoop::run() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit; });
}

void MainLoop::quit() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
}

MainLoop& main_loop() {
    static MainLoop loop;
    return loop;
}

}  // namespace crv::linux_platform
