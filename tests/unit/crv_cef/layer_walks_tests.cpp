// The visibility task and close-all, with the manager on its own thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <future>
#include <thread>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_task_capi.h"
#include "crv_cef/layer_walks.h"
#include "crv_cef/tasks.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;
using testing::FakePlatform;

// Runs close-all as the manager does, on a thread of its own.
std::future<void> close_all_on_manager(LayerRegistry& registry) {
    // The async policy forces a new thread, so the caller stays free to act while close_all
    // blocks. The lambda holds a reference, so the registry must outlive the future, whose
    // destructor also waits for the thread.
    return std::async(std::launch::async, [&registry] { close_all(registry); });
}

class TestTask : public cef_cpp::RefCounted<cef_task_t> {
public:
    explicit TestTask(std::function<void()> work) : m_work(std::move(work)) {
        // The lambda captures nothing because execute is a plain C function pointer; the work is
        // reached through the task pointer that the callback receives.
        api.execute = [](cef_task_t* s) CEF_CALLBACK { cef_cpp::self<TestTask>(s)->m_work(); };
    }

private:
    std::function<void()> m_work;
};

class LayerWalks : public HostTest {
protected:
    // Uses ids saved in m_ids before the close. Indexing a layer that was never stored would
    // insert id 0, so the test must fill the map first.
    Lines host_calls_by_id(const LayerPtr& layer) { return cef_sim::browser(m_ids[layer])->host_calls; }
    std::map<LayerPtr, int> m_ids;
};

TEST_F(LayerWalks, VisibilityReachesEveryBrowserInStackingOrder) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    // This layer never gets a browser and sits between two that have one, so the walk has to pass
    // over it and still reach the overlay.
    const LayerPtr no_browser = m_registry->create_layer("about");
    const LayerPtr overlay = open_layer("overlay");
    post_visibility(*m_registry, true);
    settle();
    post_visibility(*m_registry, false);
    settle();
    for (const LayerPtr& layer : {web, overlay}) {
        Lines hidden;
        for (const std::string& call : host_calls(layer)) {
            if (call.starts_with("was_hidden")) {
                hidden.push_back(call);
            }
        }
        // The whole filtered list is compared, so a repeated, missing or swapped call fails, not
        // just a wrong final state.
        EXPECT_EQ(hidden, (Lines{"was_hidden(1)", "was_hidden(0)"}));
    }
}

TEST_F(LayerWalks, DecorationRefreshTellsEveryPageOnce) {
    testing::FakePlatformAnswers answers;
    // Without a native frame the page is told to draw its own decorations, so false here gives
    // setEnabled(true) below and decoration_script(true) gives setEnabled(false).
    answers.has_native_frame = false;
    start(PaintMode::Software, answers);
    const LayerPtr web = open_layer("web");
    const LayerPtr overlay = open_layer("overlay");
    post_decoration_refresh(*m_registry);
    settle();
    for (const LayerPtr& layer : {web, overlay}) {
        EXPECT_EQ(cef_sim::browser(browser_id(layer))->scripts,
                  Lines{"window.__cvpCsd&&window.__cvpCsd.setEnabled(true);"});
    }
    EXPECT_EQ(decoration_script(true), "window.__cvpCsd&&window.__cvpCsd.setEnabled(false);");
}

TEST_F(LayerWalks, DisplayRateReachesEveryLayerRoundedUp) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    const LayerPtr overlay = open_layer("overlay");
    m_registry->set_display_refresh_rate(59.94);
    settle();
    EXPECT_EQ(m_registry->display_refresh_rate(), 60);
    EXPECT_EQ(default_frame_rate(), 60);
    for (const LayerPtr& layer : {web, overlay}) {
        EXPECT_EQ(host_calls(layer).back(), "set_windowless_frame_rate(60)");
    }
    m_registry->set_display_refresh_rate(-1);  // ignored
    EXPECT_EQ(m_registry->display_refresh_rate(), 60);
    // The conversion has to give a defined int for any double: NaN becomes 0, 1e12 is held at the
    // largest 32-bit int, and 143.5 becomes 144.
    EXPECT_EQ(round_refresh_rate(std::nan("")), 0);
    EXPECT_EQ(round_refresh_rate(1e12), 2147483647);
    EXPECT_EQ(round_refresh_rate(143.5), 144);
}

TEST_F(LayerWalks, CloseAllReturnsAfterTheLastLayerClosed) {
    start(PaintMode::Software);
    std::vector<LayerPtr> layers{open_layer("web"), open_layer("overlay"), open_layer("about")};
    for (const LayerPtr& layer : layers) {
        // The ids are taken while the browsers are open, for reading their host calls after the
        // layers have closed.
        m_ids[layer] = browser_id(layer);
        m_registry->bring_to_front(layer);
    }
    // Atomic because the hooks run on the UI thread while the test thread reads the count.
    std::atomic<int> closed_hooks{0};
    for (const LayerPtr& layer : layers) {
        layer->set_on_closed([&closed_hooks](const LayerPtr&) { ++closed_hooks; });
    }
    close_all_on_manager(*m_registry).get();
    // The manager returned only once every browser had reported its close.
    for (const LayerPtr& layer : layers) {
        EXPECT_TRUE(layer->closed()) << layer->name();
    }
    Lines calls = FakePlatform::the().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "quit_main_loop"), 1);
    // The closed flags and the quit are checked as soon as close_all returns; the hooks and the
    // layer destruction are checked only after settling, since they may still be under way.
    settle();
    EXPECT_EQ(closed_hooks.load(), 3);
    calls = FakePlatform::the().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "destroy_layer"), 3);
    EXPECT_TRUE(m_registry->stacking_list().empty());
    // During shutdown nobody takes focus back.
    for (const LayerPtr& layer : layers) {
        const Lines host = host_calls_by_id(layer);
        EXPECT_EQ(std::count(host.begin(), host.end(), "set_focus(1)"), 1) << layer->name();
    }
}

TEST_F(LayerWalks, CloseAllWaitsForABrowserStillBeingCreated) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    // Hold the renderer so the about browser cannot be reported yet.
    std::promise<void> gate;
    // The future is shared because std::function needs a copyable callable, and a plain future can
    // only be moved.
    cef_post_task(TID_RENDERER, &cef_cpp::make<TestTask>([opened = gate.get_future().share()] {
                                     opened.wait();
                                 })->api);
    const LayerPtr about = m_registry->create_layer("about");
    ASSERT_TRUE(about->create_browser("app://resources/about.html"));
    auto manager = close_all_on_manager(*m_registry);
    // Polls for at least two seconds in total (20000 sleeps of 100 microseconds), so a shutdown
    // that never starts fails the assertion below.
    for (int i = 0; i < 20000 && !m_registry->shutting_down(); ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(m_registry->shutting_down());
    std::promise<void> fence;
    post_ui_task([&fence] { fence.set_value(); });
    fence.get_future().wait();  // the close-all task has run: the about close is recorded
    // A zero wait only asks for the state: timeout means close_all is still blocked on the browser
    // that has not been reported.
    EXPECT_EQ(manager.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_FALSE(about->closed());
    // Freeing the renderer lets the creation finish, after which the recorded close can be carried
    // out and the manager can return.
    gate.set_value();
    manager.get();
    settle();
    EXPECT_TRUE(about->closed());
    EXPECT_TRUE(web->closed());
    const int about_id = cef_sim::browser_ids().back();
    EXPECT_TRUE(cef_sim::browser(about_id)->closed);
}

TEST_F(LayerWalks, CloseAllAfterTheRegistryClosedEndsAtOnce) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    // Closing the registry first leaves close_all with no layer to wait for, yet it must still
    // quit the main loop.
    m_registry->close_registry();
    close_all_on_manager(*m_registry).get();
    const Lines calls = FakePlatform::the().calls();
    EXPECT_EQ(calls.back(), "quit_main_loop");
    EXPECT_FALSE(web->closed());  // nothing was waited for
}

}  // namespace
}  // namespace crv::cef
