// The main thread's wait between start-up and teardown.
#pragma once

#include <condition_variable>
#include <mutex>

namespace crv::linux_platform {

class MainLoop {
public:
    // Blocks until `quit` was called, before or during the wait.
    void run();
    // Ends the wait; callable from any thread, any number of times.
    void quit();

private:
    std::mutex m_mutex;  // guards m_quit
    std::condition_variable m_wake;
    bool m_quit = false;
};

// The process's main loop, used by the platform table.
MainLoop& main_loop();

}  // namespace crv::linux_platform
