// Writes settings snapshots on a background thread so that a change never
// waits for the disk. Only the newest snapshot matters: one that arrives
// while another is still waiting replaces it.
//
// Threads: `submit` from any thread; `stop` from one thread (the teardown).
// The save thread is started by the first submit and is the only caller of
// the writer.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/worker_thread.h"
#include "config/settings.h"

namespace crv::config {

struct SettingsSnapshot {
    Settings values;
    std::string path;
};

class SavePipeline {
public:
    using Writer = std::function<void(const SettingsSnapshot&)>;

    explicit SavePipeline(Writer writer);
    ~SavePipeline();
    SavePipeline(const SavePipeline&) = delete;
    SavePipeline& operator=(const SavePipeline&) = delete;

    // Queues the snapshot for writing, replacing one not yet written. Ignored
    // after `stop`.
    void submit(SettingsSnapshot snapshot);

    // Lets the thread write what is pending, ends it and waits for it. A
    // thread that died is reported on standard error.
    void stop();

private:
    void run();

    const Writer m_writer;

    std::mutex m_mutex;  // guards the fields below
    std::condition_variable m_wake;
    std::optional<SettingsSnapshot> m_pending;
    bool m_stopped = false;
    bool m_started = false;

    // Started under m_mutex by the first submit; joined by stop once
    // m_stopped is set, after which no submit touches it.
    WorkerThread m_thread;
};

}  // namespace crv::config
