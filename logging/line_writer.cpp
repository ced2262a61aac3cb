#include "logging/line_writer.h"

#include <cstdio>
#include <utility>

namespace crv::logging {

namespace {
// Set on writer threads: a line logged from inside a sink must not wait for
// the thread it runs on.
thread_local bool t_on_writer_thread = false;
}  // namespace

LineWriter::LineWriter(std::string thread_name, Sink sink, std::size_t capacity)
    : m_capacity(capacity),
      m_thread_name(std::move(thread_name)),
      m_sink(std::move(sink)),
      m_thread(m_thread_name, [this] { run(); }) {}

LineWriter::~LineWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_state.stopping = true;
    }
    m_wake.notify_one();
    if (const auto error = m_thread.join()) {
        std::fprintf(stderr, "[logging] %s writer panicked: %s\n", m_thread_name.c_str(), error->c_str());
    }
}

bool LineWriter::push(std::string line) {
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_state.lines.size() + m_state.in_flight >= m_capacity) {
            return false;
        }
        m_state.lines.push_back(std::move(line));
        ++m_state.accepted;
        wake = std::exchange(m_state.writer_sleeping, false);
    }
    // The writer sleeps only on an empty queue, so only the first line after
    // that needs to wake it.
    if (wake) {
        m_wake.notify_one();
    }
    return true;
}

void LineWriter::wait_until_written() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_state.accepted;
    m_written.wait(lock, [&] { return m_state.written >= target; });
}

bool LineWriter::wait_until_written(std::chrono::steady_clock::time_point deadline) {
    if (t_on_writer_thread) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_state.accepted;
    return m_written.wait_until(lock, deadline, [&] { return m_state.written >= target; });
}

void LineWriter::run() {
    t_on_writer_thread = true;
    std::vector<std::string> batch;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_state.written += std::exchange(m_state.in_flight, 0);
            m_written.notify_all();
            if (m_state.lines.empty()) {
                if (m_state.stopping) {
                    return;
                }
                m_state.writer_sleeping = true;
                m_wake.wait(lock, [&] { return !m_state.lines.empty() || m_state.stopping; });
                m_state.writer_sleeping = false;
                if (m_state.lines.empty()) {
                    return;
                }
            }
            batch.swap(m_state.lines);
            m_state.in_flight = batch.size();
        }
        for (const std::string& line : batch) {
            m_sink(line);
        }
        // Freed outside the lock; the emptied vector keeps its room and
        // becomes the next queue.
        batch.clear();
    }
}

}  // namespace crv::logging
