/*
 * Checks how SavePipeline passes submitted snapshots to a writer on its own thread. A waiting save
 * is replaced by a newer one, stop() finishes what is pending, and later saves are dropped.
 * GatedWriter holds a write open, so the tests control what is queued without depending on timing.
 */
#include "config/save_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace crv::config {
namespace {

// The URL only serves to tell snapshots apart. The writers in these tests open no file, so the
// path is never used.
SettingsSnapshot snapshot_of(const std::string& url) {
    SettingsSnapshot snapshot;
    snapshot.values.server_url = url;
    snapshot.path = "unused";
    return snapshot;
}

// A writer the test can hold inside a write, to queue saves behind it.
class GatedWriter {
public:
    // The returned function keeps a pointer to this object, so the gate must be declared before
    // the pipeline and thus outlive it.
    SavePipeline::Writer writer() {
        return [this](const SettingsSnapshot& snapshot) {
            std::unique_lock lock(m_mutex);
            // Recorded before blocking, so wait_for_writes() can see a write that has begun but
            // not ended.
            m_entered.push_back(snapshot.values.server_url);
            m_changed.notify_all();
            // Waiting releases the mutex, which open() and wait_for_writes() need. Once open, the
            // gate lets later writes straight through.
            m_changed.wait(lock, [this] { return m_open; });
        };
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Waits until `count` writes have started; false after the time limit.
    bool wait_for_writes(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered.size() >= count; });
    }
    std::vector<std::string> written() {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }

private:
    std::mutex m_mutex;  // guards the fields below
    std::condition_variable m_changed;
    std::vector<std::string> m_entered;
    bool m_open = false;
};

TEST(SavePipeline, SavesQueuedBehindAWriteCollapseToTheNewest) {
    GatedWriter gate;
    SavePipeline pipeline(gate.writer());
    pipeline.submit(snapshot_of("first"));
    // Without this wait "first" could still be queued and be replaced as well.
    ASSERT_TRUE(gate.wait_for_writes(1));
    pipeline.submit(snapshot_of("second"));
    pipeline.submit(snapshot_of("third"));
    gate.open();
    ASSERT_TRUE(gate.wait_for_writes(2));
    pipeline.stop();
    EXPECT_EQ(gate.written(), (std::vector<std::string>{"first", "third"}));
}

TEST(SavePipeline, StopWritesWhatIsPendingAndDiscardsLaterSaves) {
    GatedWriter gate;
    SavePipeline pipeline(gate.writer());
    pipeline.submit(snapshot_of("first"));
    ASSERT_TRUE(gate.wait_for_writes(1));
    pipeline.submit(snapshot_of("pending"));
    gate.open();
    // Returns only after "pending" is written, whether or not that write had already begun.
    pipeline.stop();
    pipeline.submit(snapshot_of("too late"));
    pipeline.stop();  // a second stop finds nothing to do
    EXPECT_EQ(gate.written(), (std::vector<std::string>{"first", "pending"}));
}

TEST(SavePipeline, StopWithoutAnySaveStartsNoThread) {
    int writes = 0;
    SavePipeline pipeline([&writes](const SettingsSnapshot&) { ++writes; });
    pipeline.stop();
    pipeline.submit(snapshot_of("discarded"));
    EXPECT_EQ(writes, 0);
}

TEST(SavePipeline, ADeadSaveThreadIsReportedOnStop) {
    SavePipeline pipeline([](const SettingsSnapshot&) { throw std::runtime_error("disk on fire"); });
    pipeline.submit(snapshot_of("boom"));
    ::testing::internal::CaptureStderr();
    // The exception must not escape from here. Capturing starts after the submit, so a message
    // printed by the dying thread itself could be missed.
    pipeline.stop();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[config] save worker panicked: disk on fire\n");
}

}  // namespace
}  // namespace crv::config
