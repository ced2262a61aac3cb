/*
 * Runs a body on a thread and carries the text of an escaped exception to join through a shared
 * slot.
 */
#include "base/worker_thread.h"

#include <exception>
#include <utility>

namespace crv {

WorkerThread::WorkerThread(std::string name, std::function<void()> body)
    : m_error(std::make_shared<std::optional<std::string>>()) {
    // The lambda holds its own reference to the slot instead of capturing this, so the object can
    // be moved while the body runs.
    m_thread = std::thread([error = m_error, name = std::move(name), body = std::move(body)] {
        if (!name.empty()) {
            set_current_thread_name(name);
        }
        try {
            body();
        } catch (const std::exception& exception) {
            *error = exception.what();
        } catch (...) {
            *error = "unknown exception";
        }
    });
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread would terminate the process, so the old thread is
        // waited for; its error text is dropped.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_thread = std::move(other.m_thread);
        m_error = std::move(other.m_error);
    }
    return *this;
}

WorkerThread::~WorkerThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<std::string> WorkerThread::join() {
    // Also covers a default-constructed or moved-from object, whose m_error is null.
    if (!m_thread.joinable()) {
        return std::nullopt;
    }
    m_thread.join();
    return std::exchange(*m_error, std::nullopt);
}

}  // namespace crv
