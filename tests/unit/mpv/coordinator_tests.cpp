/*
 * Checks how playback events posted to a coordinator become calls to two lists of listeners on a
 * worker thread. The tests register listeners, post events before or after starting the worker,
 * wait until the expected calls have arrived, and stop it. What a listener shares with the test
 * thread is therefore atomic, locked or kept in a journal. One test posts through free functions
 * that reach whichever coordinator is installed in a slot.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "media_fixture.h"
#include "mpv/coordinator.h"
#include "tests/support/line_journal.h"

namespace crv::mpv {
namespace {

using testing::wait_until;

using Recorder = crv::testing::LineJournal;

// A listener takes the whole batch before the next one runs, and each list finishes its
// notifications before its file-loaded listeners. Two notifications for three listeners, plus two
// loaded calls, make the eight lines awaited.
TEST(Coordinator, DeliversEachBatchToTheListsInOrder) {
    auto coordinator = Coordinator::create();
    Recorder seen;
    // The list name is captured by copy because the returned listener outlives this call.
    const auto tag = [&](std::string list) {
        return [&seen, list](const Notification& n) { seen.add(list + " " + std::to_string(int(n.kind))); };
    };
    coordinator->add_notification_listener(ListenerList::Second, tag("second-a"));
    coordinator->add_notification_listener(ListenerList::First, tag("first"));
    coordinator->add_file_loaded_listener(ListenerList::Second, [&] { seen.add("second loaded"); });
    coordinator->add_file_loaded_listener(ListenerList::First, [&] { seen.add("first loaded"); });
    coordinator->add_notification_listener(ListenerList::Second, tag("second-b"));

    // Posted before the worker starts, so the worker takes them as one batch.
    coordinator->post(event::LoadRequested{"x"});
    coordinator->post(event::FileLoaded{});
    coordinator->start();
    ASSERT_TRUE(wait_until([&] { return seen.size() == 8; }));
    EXPECT_EQ(seen.lines(), (std::vector<std::string>{"first 8", "first 8", "first loaded", "second-a 8",
                                                      "second-a 8", "second-b 8", "second-b 8", "second loaded"}));
    EXPECT_EQ(coordinator->snapshot().playback_state, PlaybackState::Starting);
    coordinator->stop();
}

// The snapshot is the end state of the batch being delivered, so the distinct
// snapshots the listener sees count the worker's rounds. A burst queued
// before the worker starts is one round: each position still gives the
// listener a notification, and every one carries the burst's last value.
TEST(Coordinator, ABurstOfPositionsCostsOneRoundAndEndsOnTheLastValue) {
    auto coordinator = Coordinator::create();
    std::mutex mutex;
    std::vector<std::int64_t> positions;
    std::set<std::int64_t> rounds;
    coordinator->add_notification_listener(ListenerList::Second, [&](const Notification& n) {
        const std::int64_t round = coordinator->snapshot().position_us;
        // The worker fills both containers while the test thread polls positions.
        std::lock_guard lock(mutex);
        positions.push_back(n.state.position_us);
        rounds.insert(round);
    });
    for (int i = 1; i <= 1000; ++i) {
        coordinator->post(event::Position{i});
    }
    coordinator->start();
    // Waiting for at least 1000 lets a surplus notification fail the comparison below instead of
    // ending in a timeout.
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard lock(mutex);
        return positions.size() >= 1000;
    }));
    coordinator->stop();
    EXPECT_EQ(positions, std::vector<std::int64_t>(1000, 1000));
    EXPECT_EQ(rounds, std::set<std::int64_t>{1000});
}

// The slot holds one coordinator at a time: a second install is refused until take_coordinator
// empties it. With none installed, the snapshot equals a default StateBlock. The slot must be
// empty on entry, so a test that installs a coordinator has to take it out again.
TEST(Coordinator, SlotDropsEventsWithoutACoordinator) {
    ASSERT_EQ(take_coordinator(), nullptr);
    post_player_event(event::Position{5});  // dropped without error
    EXPECT_EQ(playback_snapshot(), StateBlock{});

    auto coordinator = Coordinator::create();
    coordinator->start();
    ASSERT_TRUE(install_coordinator(coordinator));
    EXPECT_FALSE(install_coordinator(Coordinator::create()));
    post_player_event(event::LoadRequested{"a"});
    ASSERT_TRUE(wait_until([] { return playback_snapshot().active; }));
    EXPECT_EQ(take_coordinator(), coordinator);
    post_player_event(event::EndOfFile{});  // after teardown took it: dropped
    coordinator->stop();
    EXPECT_TRUE(coordinator->snapshot().active);
}

TEST(Coordinator, AWorkerThatThrowsIsReportedOnceAtStop) {
    auto coordinator = Coordinator::create();
    std::atomic<bool> reached{false};
    coordinator->add_notification_listener(ListenerList::First, [&](const Notification&) {
        // Set before the throw, so the test can wait for the listener to have run before it
        // captures stderr.
        reached = true;
        throw std::runtime_error("listener broke");
    });
    coordinator->start();
    coordinator->post(event::LoadRequested{});
    ASSERT_TRUE(wait_until([&] { return reached.load(); }));
    ::testing::internal::CaptureStderr();
    // The exact comparison below also fails if the second stop repeats the report.
    coordinator->stop();
    coordinator->stop();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[playback] coordinator worker panicked: listener broke\n");
}

// Four threads posting 250 events each must give exactly 1000 calls, so file-loaded events are
// neither merged within a batch nor delivered twice after the second start.
TEST(Coordinator, StartTwiceRunsOneWorkerAndPostersNeverWait) {
    auto coordinator = Coordinator::create();
    std::atomic<int> loaded{0};
    coordinator->add_file_loaded_listener(ListenerList::Second, [&] { ++loaded; });
    coordinator->start();
    coordinator->start();
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                coordinator->post(event::FileLoaded{});
            }
        });
    }
    for (auto& poster : posters) {
        poster.join();
    }
    ASSERT_TRUE(wait_until([&] { return loaded == 1000; }));
    coordinator->stop();
}

}  // namespace
}  // namespace crv::mpv
