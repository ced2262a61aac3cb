/*
 * Checks the thread that takes offered notifications and applies them to media controls, from
 * start to stop. The first test uses recording controls, the second has no window, and the third
 * uses the real system opener where no controls are available. Work happens on another thread, so
 * results are polled for with a time limit, whereas everything checked after stop() must already
 * hold when it returns.
 */
#include "windows_sink/sink_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "logging/logging.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/windows_sink/recording_controls.h"
#include "windows_sink/system_controls.h"

namespace crv::windows_sink {
namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds or a generous limit passes.
template <typename Condition>
bool eventually(Condition done) {
    // The limit only decides how long a failing test takes; a condition that holds ends the wait
    // within one 5 ms poll.
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Recording controls that say when the sink tore them down.
class OwnedControls : public RecordingControls {
public:
    // Keeps a reference, so the flag must outlive the controls; the test reads it after they are
    // gone.
    explicit OwnedControls(std::atomic<bool>& destroyed) : m_destroyed(destroyed) {}
    ~OwnedControls() override { m_destroyed.store(true); }

private:
    std::atomic<bool>& m_destroyed;
};

mpv::Notification playing() {
    mpv::Notification n;
    n.kind = mpv::NotificationKind::Playing;
    return n;
}

TEST(SinkThread, AppliesOfferedNotificationsAndTearsTheControlsDownOnStop) {
    // The opener may run on the sink's thread while the test reads these, hence the atomics. They
    // are declared before the sink and so outlive it.
    std::atomic<bool> destroyed{false};
    std::atomic<int> opened{0};
    std::atomic<HWND> seen{nullptr};
    std::atomic<RecordingControls*> controls{nullptr};
    const auto fake_window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x4242));
    SinkThread sink;
    const ControlsOpener opener = [&](HWND window) -> std::unique_ptr<MediaControls> {
        seen.store(window);
        ++opened;
        auto made = std::make_unique<OwnedControls>(destroyed);
        // The sink owns the controls from here on; this raw pointer is good only until stop()
        // destroys them.
        controls.store(made.get());
        return made;
    };
    ASSERT_TRUE(sink.start(fake_window, opener));
    EXPECT_TRUE(sink.start(fake_window, opener));  // already running: nothing new
    // Offered without waiting for the controls to be opened: a notification that comes early must
    // still be applied.
    sink.offer(playing());
    ASSERT_TRUE(eventually([&] { return opened.load() == 1 && controls.load() != nullptr; }));
    std::vector<std::string> calls;
    // take() empties the recording, so lines are gathered across polls.
    ASSERT_TRUE(eventually([&] {
        for (std::string& call : controls.load()->take()) {
            calls.push_back(std::move(call));
        }
        return !calls.empty();
    }));
    EXPECT_EQ(calls.front(), "status Playing");
    EXPECT_EQ(seen.load(), fake_window);
    sink.stop();
    EXPECT_FALSE(sink.running());
    // Checked without polling: the controls must be gone by the time stop() returns.
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(opened.load(), 1);
}

TEST(SinkThread, WithoutAWindowItOnlyDrainsTheQueue) {
    bool opened = false;
    SinkThread sink;
    // With a null window the opener must not be called, so its null result is never used.
    ASSERT_TRUE(sink.start(nullptr, [&](HWND) -> std::unique_ptr<MediaControls> {
        opened = true;
        return nullptr;
    }));
    // Far more than the queue holds: the sink keeps taking them.
    for (int i = 0; i < 2000; ++i) {
        sink.offer(playing());
    }
    sink.stop();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(sink.running());
}

// The system's media controls are not registered under Wine: the session
// starts, logs why it has no controls, keeps draining and stops cleanly,
// without leaving a handle behind.
TEST(SinkThread, WithoutSystemControlsTheSessionRunsEmptyAndLeavesNothingBehind) {
    testing::TempDir dir;
    const std::string log_path = dir.file("velinor-desktop.log");
    logging::init_logging(log_path, "info");
    // A real window handle that the test neither creates nor has to destroy.
    const HWND window = GetDesktopWindow();
    const auto round = [&] {
        SinkThread sink;
        ASSERT_TRUE(sink.start(window, open_system_controls));
        for (int i = 0; i < 300; ++i) {
            sink.offer(playing());
        }
        sink.stop();
        EXPECT_FALSE(sink.running());
    };
    round();  // the first round loads COM and the runtime, which stay
    // Polled, so that a log line reaching the file late is still found.
    ASSERT_TRUE(eventually([&] {
        const std::optional<std::string> text = dir.read("velinor-desktop.log");
        return text && text->find("[SMTC] GetForWindow returned null") != std::string::npos;
    }));
    // Counted only after the first round, so handles that are opened once and kept do not look
    // like a leak.
    DWORD before = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
    // Two more full rounds: a handle left behind by each would raise the count by two.
    round();
    round();
    DWORD after = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
    EXPECT_EQ(after, before);
    const std::optional<std::string> text = dir.read("velinor-desktop.log");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("[SMTC] Initialized"), std::string::npos);
}

}  // namespace
}  // namespace crv::windows_sink
