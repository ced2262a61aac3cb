// The manager thread over the CEF stand-in and the recording fake platform:
// visibility notifications, the quit with its close-all, and the process-wide
// manager the run starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "app/manager.h"
#include "app/quit_request.h"
#include "cef/testing/cef_sim.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::app {
namespace {

using Codes = std::vector<ManagerCode>;
using Lines = std::vector<std::string>;
using cef::LayerPtr;
using cef::PaintMode;
using testing::FakePlatform;

// The `was_hidden` flags a sequence of codes sends, starting visible.
std::vector<bool> notifications(const Codes& codes) {
    Visibility state = Visibility::Visible;
    std::vector<bool> sent;
    for (const ManagerCode code : codes) {
        const VisibilityStep step = next_visibility(state, code);
        state = step.next;
        if (step.notify_hidden) {
            sent.push_back(*step.notify_hidden);
        }
    }
    return sent;
}

TEST(ManagerVisibility, EachSourceShowsOnlyWhatItHid) {
    struct Case {
        Codes codes;
        std::vector<bool> sent;
    };
    const std::vector<Case> cases{
        {{0, 0, 1}, {true, false}},  // minimise twice, restore once
        {{0, 1, 0, 1}, {true, false, true, false}},
        {{0, 2}, {true}},               // the second hide takes over silently
        {{0, 2, 1}, {true}},            // ... so a restore no longer shows
        {{0, 2, 1, 3}, {true, false}},  // only its own show does
        {{2, 0, 1, 3}, {true, false}},
        {{0, 3}, {true}},                 // a show of the other source is ignored
        {{1, 3}, {}},                     // shows while visible change nothing
        {{5, 0, 255, 1}, {true, false}},  // unknown codes are ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notifications(c.codes), c.sent) << ::testing::PrintToString(c.codes);
    }
}

size_t count(const Lines& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

class ManagerTest : public cef::HostTest {
protected:
    // Two layers with browsers, bottom `web`, top `overlay`; their sim ids.
    void open_two_layers() {
        m_web = open_layer("web");
        m_overlay = open_layer("overlay");
        m_ids = {browser_id(m_web), browser_id(m_overlay)};
    }

    // Host calls of each browser that concern visibility or closing.
    std::vector<Lines> visibility_and_close_calls() const {
        std::vector<Lines> result;
        for (const int id : m_ids) {
            Lines calls;
            const auto record = cef_sim::browser(id);
            for (const std::string& call : record->host_calls) {
                if (call.starts_with("was_hidden") || call.starts_with("close_browser")) {
                    calls.push_back(call);
                }
            }
            result.push_back(calls);
        }
        return result;
    }

    static size_t main_loop_quits() { return count(FakePlatform::the().calls(), "quit_main_loop"); }

    LayerPtr m_web;
    LayerPtr m_overlay;
    std::vector<int> m_ids;
};

struct CodesCase {
    Codes codes;
    Lines calls;  // what each browser sees
};

class ManagerCodesTest : public ManagerTest, public ::testing::WithParamInterface<CodesCase> {};

TEST_P(ManagerCodesTest, CodesBecomeVisibilityTasksBeforeTheQuitClosesEveryBrowser) {
    start(PaintMode::Software);
    open_two_layers();
    ManagerMailbox mailbox;
    std::atomic<bool> quit{false};
    Manager manager(*m_registry, mailbox, [&quit] { return quit.load(); });
    for (const ManagerCode code : GetParam().codes) {
        mailbox.post(code);
    }
    quit = true;
    mailbox.wake();
    EXPECT_EQ(manager.join(), std::nullopt);
    settle();
    EXPECT_EQ(visibility_and_close_calls(), (std::vector<Lines>{GetParam().calls, GetParam().calls}));
    EXPECT_EQ(main_loop_quits(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ManagerCodesTest,
    ::testing::Values(
        // minimise, minimise again, restore
        CodesCase{{0, 0, 1}, {"was_hidden(1)", "was_hidden(0)", "close_browser(1)"}},
        // the second source's hide makes the restore ineffective
        CodesCase{{0, 2, 1}, {"was_hidden(1)", "close_browser(1)"}},
        CodesCase{{0, 2, 1, 3}, {"was_hidden(1)", "was_hidden(0)", "close_browser(1)"}}));

TEST_F(ManagerTest, CodesAfterTheQuitInTheSameBatchAreNotHandled) {
    start(PaintMode::Software);
    open_two_layers();
    ManagerMailbox mailbox;
    std::atomic<bool> quit{false};
    // The quit is set before the thread first looks, so its first batch is
    // the queued hide followed by the quit.
    mailbox.post(kManagerHide);
    mailbox.post(kManagerQuit);
    mailbox.post(kManagerShow);
    Manager manager(*m_registry, mailbox, [&quit] { return quit.load(); });
    EXPECT_EQ(manager.join(), std::nullopt);
    settle();
    const Lines expected{"was_hidden(1)", "close_browser(1)"};
    EXPECT_EQ(visibility_and_close_calls(), (std::vector<Lines>{expected, expected}));
}

TEST_F(ManagerTest, ABrowserSlowToCloseKeepsTheMainLoopRunning) {
    start(PaintMode::Software);
    open_two_layers();
    // `web` closes first; while its close is still being handled on the UI
    // thread, the overlay cannot report its own close.
    std::promise<void> release;
    std::promise<void> web_closing;
    m_web->set_on_closed([&, released = release.get_future().share()](const LayerPtr&) {
        web_closing.set_value();
        released.wait();
    });
    ManagerMailbox mailbox;
    std::atomic<bool> quit{false};
    Manager manager(*m_registry, mailbox, [&quit] { return quit.load(); });
    quit = true;
    mailbox.wake();
    web_closing.get_future().wait();
    EXPECT_FALSE(m_overlay->closed());
    EXPECT_EQ(main_loop_quits(), 0U);
    release.set_value();
    EXPECT_EQ(manager.join(), std::nullopt);
    EXPECT_TRUE(m_overlay->closed());
    EXPECT_EQ(main_loop_quits(), 1U);
}

// The quit flag and the process's manager exist once per process, so these
// run in a child process, which reports a mismatch on standard error.
class ProcessManagerDeathTest : public ManagerTest {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Ends the child: 0 when every browser saw `expected` and the main loop
    // was told to end exactly once.
    [[noreturn]] void finish(const Lines& expected) {
        bool ok = cef_sim::wait_idle();
        const std::vector<Lines> calls = visibility_and_close_calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] != expected) {
                std::fprintf(stderr, "browser %zu: %s\n", i,
                             ::testing::PrintToString(calls[i]).c_str());
                ok = false;
            }
        }
        if (main_loop_quits() != 1) {
            std::fprintf(stderr, "quit_main_loop calls: %zu\n", main_loop_quits());
            ok = false;
        }
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
    }
};

TEST_F(ProcessManagerDeathTest, ConcurrentQuitRequestsCloseTheBrowsersOnce) {
    EXPECT_EXIT(
        {
            start(PaintMode::Software);
            open_two_layers();
            start_manager(*m_registry);
            post_manager_code(kManagerHide);  // the platform's minimise
            std::latch ready(2);
            auto requester = [&ready] {
                ready.arrive_and_wait();
                request_quit();
            };
            std::thread first(requester);
            std::thread second(requester);
            first.join();
            second.join();
            join_manager();
            finish({"was_hidden(1)", "close_browser(1)"});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessManagerDeathTest, AQuitRequestedBeforeTheManagerStartsStillEndsIt) {
    EXPECT_EXIT(
        {
            request_quit();  // e.g. an interrupt during start-up
            start(PaintMode::Software);
            open_two_layers();
            start_manager(*m_registry);
            join_manager();
            finish({"close_browser(1)"});
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace crv::app
