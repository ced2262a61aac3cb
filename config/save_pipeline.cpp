/*
 * Passes settings snapshots from the submitting threads to one worker through a single slot.
 * submit fills the slot and wakes run, which empties it and calls the writer; stop sets a flag
 * that ends the loop once the slot is empty.
 */
#include "config/save_pipeline.h"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "base/fatal.h"

namespace crv::config {

SavePipeline::SavePipeline(Writer writer) : m_writer(std::move(writer)) {}

SavePipeline::~SavePipeline() {
    stop();
}

void SavePipeline::submit(SettingsSnapshot snapshot) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_pending = std::move(snapshot);
        if (!m_started) {
            try {
                m_thread = WorkerThread("", [this] { run(); });
            } catch (const std::system_error& error) {
                fatal(error.what());
            }
            m_started = true;
        }
    }
    m_wake.notify_one();
}

void SavePipeline::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_one();
    // Joined without holding the lock, because run needs m_mutex to take the last snapshot and to
    // see the flag.
    if (auto error = m_thread.join()) {
        fmt::print(stderr, "[config] save worker panicked: {}\n", *error);
        std::fflush(stderr);
    }
}

void SavePipeline::run() {
    for (;;) {
        SettingsSnapshot snapshot;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending.has_value() || m_stopped; });
            // An empty slot here means stop was called; a snapshot still pending at that moment is
            // written first.
            if (!m_pending) {
                return;
            }
            snapshot = std::move(*m_pending);
            m_pending.reset();
        }
        // Runs outside the lock, so a slow write does not hold up submit.
        m_writer(snapshot);
    }
}

}  // namespace crv::config
