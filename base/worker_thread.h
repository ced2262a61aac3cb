// A thread whose abnormal end is reported to the thread that joins it.
//
// Worker threads of the program (settings save, playback coordinator,
// single-instance listener) must never take the process down with an escaped
// exception; instead the joiner prints a bracketed report on standard error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace crv {

class WorkerThread {
public:
    WorkerThread() = default;
    // Starts `body` on a new thread. An empty name leaves the thread unnamed.
    WorkerThread(std::string name, std::function<void()> body);
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&&) noexcept;
    ~WorkerThread();

    bool joinable() const { return m_thread.joinable(); }

    // Waits for the thread. Returns the error text when the body ended with an
    // exception, nothing when it returned normally or was already joined.
    std::optional<std::string> join();

private:
    std::thread m_thread;
    // Written by the thread before it ends, read by the joiner after join.
    std::shared_ptr<std::optional<std::string>> m_error;
};

// Names the calling thread for debuggers and process listings.
void set_current_thread_name(const std::string& name);

}  // namespace crv
