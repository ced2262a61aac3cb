// Layers, the registry and the client handlers, driven through the sim engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "cef/cpp/cef_cpp.h"
#include "config/settings.h"
#include "crv_cef/client.h"
#include "crv_cef/hooks.h"
#include "crv_cef/layer_description.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/texture_paint.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;
using testing::FakePlatform;

// Keeps the recorded order. A prefix can take in several calls: "notify" or "window_" selects a
// whole family.
Lines calls_matching(const Lines& calls, std::string_view prefix) {
    Lines out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [prefix](const std::string& call) { return call.starts_with(prefix); });
    return out;
}

Lines platform_calls(std::string_view prefix) {
    return calls_matching(FakePlatform::the().calls(), prefix);
}

class Layers : public HostTest {};

TEST_F(Layers, CreationStacksSurfacesAndClosedRegistryRefuses) {
    start(PaintMode::Software);
    // Surfaces are numbered from 1 in order of creation, and each creation sends the whole stack
    // again from bottom to top, so the second one gives `restack_layers 1,2`.
    const LayerPtr web = m_registry->create_layer("web");
    const LayerPtr overlay = m_registry->create_layer("overlay");
    overlay->show_surface(true);
    EXPECT_EQ(FakePlatform::the().layer_calls(),
              (Lines{"create_layer 1", "restack_layers 1", "create_layer 2", "restack_layers 1,2",
                     "set_layer_visible 2 true"}));
    EXPECT_EQ(m_registry->stacking_list(), (std::vector<LayerPtr>{web, overlay}));
    EXPECT_EQ(m_registry->focused_layer(), nullptr);  // creation does not bring to front

    // Neither layer has a browser to wait for, so their surfaces go at once and no `settle` is
    // needed. The two destroy calls stand next to each other: closing the registry does not
    // restack after each layer.
    m_registry->close_registry();
    EXPECT_EQ(m_registry->create_layer("about"), nullptr);
    EXPECT_TRUE(m_registry->stacking_list().empty());
    const Lines calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"destroy_layer 1", "destroy_layer 2"}));
}

TEST_F(Layers, BrowserCreationCarriesTheLayerAndRunsHooksAndPendingWork) {
    // 50 differs from the fixture's default of 60, so the frame rate checked below can only come
    // from this argument.
    start(PaintMode::Software, {}, 50);
    const LayerPtr web = m_registry->create_layer("web");
    settle();                                     // the layer takes the display rate on the UI thread
    web->navigate("https://media.example/web/");  // before the browser exists
    int hooks = 0;
    // The hook runs during the CEF work that `settle` waits for, so `hooks` may be read only after
    // it.
    web->set_on_created([&hooks](const LayerPtr&) { ++hooks; });
    ASSERT_TRUE(web->create_browser(""));
    settle();
    ASSERT_TRUE(web->created());
    EXPECT_EQ(hooks, 1);
    const auto record = cef_sim::browser(browser_id(web));
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->shared_textures);
    EXPECT_EQ(record->background_color, 0U);
    // The address kept from `navigate` is the single load, although `create_browser` was given an
    // empty one.
    EXPECT_EQ(record->loads, Lines{"https://media.example/web/"});
    // The layer's own rate (the display's, given at creation) became the browser's.
    EXPECT_EQ(record->frame_rate, 50);
    EXPECT_EQ(calls_matching(record->host_calls, "notify"), Lines{"notify_screen_info_changed"});

    // A close requested before creation closes the browser as soon as it exists.
    const LayerPtr about = m_registry->create_layer("about");
    // `create_browser` still succeeds here. The close takes effect once the browser exists, and
    // then the layer leaves the stack.
    about->close();
    ASSERT_TRUE(about->create_browser("app://resources/about.html"));
    settle();
    EXPECT_TRUE(about->closed());
    EXPECT_EQ(m_registry->stacking_list(), std::vector<LayerPtr>{web});
}

TEST_F(Layers, TheRendererKeepsEachBrowsersSpecWhileItLives) {
    testing::FakePlatformAnswers answers;
    answers.in_page_menu_scripts = 2;
    answers.decorations_selectable = true;
    start(PaintMode::SharedTextures, answers);
    // The profile has to be set before the web layer opens, because the description is put
    // together when its browser is created.
    set_device_profile_json("{\"Name\":\"Velinor\"}");
    const LayerPtr overlay = open_layer("overlay", "app://resources/overlay.html");
    const LayerPtr web = open_layer("web");
    const auto overlay_description = m_records->find(browser_id(overlay));
    ASSERT_TRUE(overlay_description);
    EXPECT_EQ(overlay_description->scripts, (Lines{"csd.js", "context-menu.js", "context-menu.js"}));
    EXPECT_EQ(overlay_description->functions.front(), "getSavedServerUrl");
    EXPECT_TRUE(overlay_description->shared_textures_enabled);
    EXPECT_EQ(overlay_description->window_decoration_options,
              (Lines{"csd", "server", "serverThemed"}));
    EXPECT_FALSE(overlay_description->device_profile_json);
    const auto web_description = m_records->find(browser_id(web));
    ASSERT_TRUE(web_description);
    EXPECT_EQ(web_description->device_profile_json, "{\"Name\":\"Velinor\"}");
    // The id is read before the close, since `browser_id` gives 0 for a layer without a browser.
    const int id = browser_id(overlay);
    overlay->close();
    settle();
    EXPECT_FALSE(m_records->find(id));
}

TEST_F(Layers, ABrowserCefRefusesLeavesNobodyWaiting) {
    start(PaintMode::Software);
    const LayerPtr web = m_registry->create_layer("web");
    cef_shutdown();  // CEF refuses every browser from now on
    // A refusal brings no later callback to end the wait, so the failed call itself must mark the
    // layer loaded and closed. No `settle` runs in between, which shows that the state is set
    // before `create_browser` returns.
    EXPECT_FALSE(web->create_browser("https://media.example/web/"));
    // Start-up waits for the main frame of `web`, the quit for its close.
    EXPECT_TRUE(web->main_frame_loaded());
    EXPECT_TRUE(web->closed());
    EXPECT_FALSE(web->created());
}

TEST_F(Layers, FocusAndCursorFollowTheTopLayer) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    const LayerPtr overlay = open_layer("overlay", "app://resources/overlay.html");
    const int web_id = browser_id(web);
    const int overlay_id = browser_id(overlay);
    // The web layer gains focus, then loses it to the overlay, and the repeated call adds nothing.
    // That gives 1 and 0 for the web layer and a single 1 for the overlay.
    m_registry->bring_to_front(web);
    m_registry->bring_to_front(overlay);
    m_registry->bring_to_front(overlay);  // already on top: nothing
    settle();
    EXPECT_EQ(calls_matching(host_calls(web), "set_focus"), (Lines{"set_focus(1)", "set_focus(0)"}));
    EXPECT_EQ(calls_matching(host_calls(overlay), "set_focus"), Lines{"set_focus(1)"});

    // Each layer keeps its last cursor. CEF numbers the hand 2 and the text beam 3, so only 3
    // shows now, and 2 follows when the web layer is active again.
    cef_sim::change_cursor(web_id, CT_HAND);        // stored, not shown: the overlay is active
    cef_sim::change_cursor(overlay_id, CT_IBEAM);   // shown
    cef_sim::change_cursor(overlay_id, CT_CUSTOM);  // no stock shape to show: ignored
    settle();
    EXPECT_EQ(platform_calls("set_cursor"), Lines{"set_cursor(3)"});

    overlay->close();
    settle();
    EXPECT_TRUE(overlay->closed());
    // The web layer is active again: its last cursor shows and it gets focus back.
    EXPECT_EQ(platform_calls("set_cursor"), (Lines{"set_cursor(3)", "set_cursor(2)"}));
    EXPECT_EQ(calls_matching(cef_sim::browser(web_id)->host_calls, "set_focus").back(),
              "set_focus(1)");
    // The surface is destroyed before the restack, so the list sent holds only live surfaces.
    const Lines layer_calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(Lines(layer_calls.end() - 2, layer_calls.end()),
              (Lines{"destroy_layer 2", "restack_layers 1"}));  // no popup was open
}

TEST_F(Layers, SelectPopupsCloseWithCefOrWhenTheirLayerLosesTheFront) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    const LayerPtr overlay = open_layer("overlay", "app://resources/overlay.html");
    const int web_id = browser_id(web);
    m_registry->bring_to_front(web);
    // CEF's order for a popup is to show it, give its rectangle and then paint it. The size
    // painted matches the rectangle.
    cef_sim::show_popup(web_id, true);
    cef_sim::resize_popup(web_id, {10, 20, 100, 60});
    cef_sim::paint(web_id, PET_POPUP, {{0, 0, 100, 60}}, 100, 60);
    settle();
    EXPECT_TRUE(web->popup_state().shown());
    ASSERT_TRUE(web->popup_state().rect());
    EXPECT_EQ(web->popup_state().rect()->height, 60);
    EXPECT_EQ(FakePlatform::the().layer_calls().back(), "present_popup_pixels 1 100x60");

    // The overlay comes to front: the web layer loses focus, then its popup;
    // the rectangle stays for CEF's next paint.
    const std::size_t before = FakePlatform::the().layer_calls().size();
    // Only calls from here on count. The single `hide_popup 1` also shows that this switch sends
    // no restack.
    m_registry->bring_to_front(overlay);
    settle();
    EXPECT_FALSE(web->popup_state().shown());
    EXPECT_TRUE(web->popup_state().rect());
    EXPECT_EQ(calls_matching(host_calls(web), "set_focus").back(), "set_focus(0)");
    Lines calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(Lines(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              Lines{"hide_popup 1"});
    m_registry->bring_to_front(web);  // the overlay has no popup: nothing to hide
    settle();
    EXPECT_EQ(FakePlatform::the().layer_calls().size(), before + 1);

    // CEF closes a popup it opened; a new popup's rectangle is unknown until sized.
    cef_sim::show_popup(web_id, true);
    settle();
    // The rectangle of 100 by 60 from the first popup must not carry over to this one.
    EXPECT_FALSE(web->popup_state().rect());
    cef_sim::show_popup(web_id, false);
    settle();
    EXPECT_FALSE(web->popup_state().shown());
    EXPECT_EQ(FakePlatform::the().layer_calls().back(), "hide_popup 1");

    // A layer that closes with its popup open hides it before its surface goes.
    cef_sim::show_popup(browser_id(overlay), true);
    settle();
    overlay->close();
    settle();
    calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(Lines(calls.end() - 3, calls.end()),
              (Lines{"hide_popup 2", "destroy_layer 2", "restack_layers 1"}));
}

TEST_F(Layers, ResizeBurstGivesOneImmediateAndOneDeferredNotification) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    advance(std::chrono::milliseconds(100));  // the last notification is long past
    const std::size_t before = host_calls(web).size();
    // The first change is sent at once, as 100 ms have passed. The other 19 fall within the next
    // 10 ms and share one delayed notification. The last step, i = 19, sets 819 by 600 in view
    // units and 1638 by 1200 in pixels.
    for (int i = 0; i < 20; ++i) {
        web->set_size(800 + i, 600, 1600 + 2 * i, 1200);
        advance(std::chrono::microseconds(500));  // 20 changes within 10 ms
    }
    settle();
    const auto notifications = [&] {
        const Lines all = host_calls(web);
        return calls_matching(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                              "notify");
    };
    // `settle` leaves delayed tasks waiting, so the merged notification appears only after
    // `run_delayed_tasks`.
    EXPECT_EQ(notifications().size(), 1U);
    ASSERT_TRUE(cef_sim::run_delayed_tasks());
    EXPECT_EQ(notifications().size(), 2U);
    const Lines all = host_calls(web);
    // The screen information goes first so that the browser knows the new scale when it lays out
    // the new size.
    EXPECT_EQ(Lines(all.end() - 2, all.end()), (Lines{"notify_screen_info_changed", "was_resized"}));
    // The browser asked for the view: the last size, at twice the density.
    const auto record = cef_sim::browser(browser_id(web));
    EXPECT_EQ(record->view_rect.width, 819);
    EXPECT_FLOAT_EQ(record->device_scale_factor, 1638.0F / 819.0F);
    EXPECT_EQ(FakePlatform::the().layer_calls().back(), "resize_layer 1 819x600");
}

TEST_F(Layers, SoftwarePaintsReachThePlatformOrAreDroppedWithoutSurface) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    const int id = browser_id(web);
    // The view paint's two rectangles arrive as `dirty=2`. The popup paint does not add to
    // `frames`, which is why the count is 1 after both.
    cef_sim::paint(id, PET_VIEW, {{0, 0, 8, 8}, {1, 1, 2, 2}}, 32, 16);
    cef_sim::paint(id, PET_POPUP, {{0, 0, 4, 4}}, 10, 6);
    settle();
    EXPECT_EQ(web->paint_state().frames(), 1U);
    const Lines calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()),
              (Lines{"present_pixels 1 32x16 dirty=2", "present_popup_pixels 1 10x6"}));

    // A surface is made when its layer is created, so the new answers matter for `bare` and not
    // for `web`.
    testing::FakePlatformAnswers no_surfaces;
    no_surfaces.layer_surfaces = false;
    FakePlatform::the().set_answers(no_surfaces);
    const LayerPtr bare = open_layer("about");
    EXPECT_FALSE(bare->surface());
    const std::size_t before = FakePlatform::the().layer_calls().size();
    cef_sim::paint(browser_id(bare), PET_VIEW, {{0, 0, 1, 1}}, 4, 4);
    // The paint record is empty, which is enough because a layer without a surface drops the paint
    // and does not count it as a frame.
    cef_sim::accelerated_paint(browser_id(bare), PET_VIEW, {}, cef_accelerated_paint_info_t{});
    settle();
    EXPECT_EQ(FakePlatform::the().layer_calls().size(), before);  // dropped
    EXPECT_EQ(bare->paint_state().frames(), 0U);
}

TEST_F(Layers, SharedTexturesPumpRepaintsUntilFramesArriveAtFullRate) {
    testing::FakePlatformAnswers answers;
    answers.external_message_pump = true;
    answers.external_begin_frames = true;
    start(PaintMode::SharedTextures, answers, 60);
    const LayerPtr web = open_layer("web");
    const int id = browser_id(web);
    const auto record = cef_sim::browser(id);
    EXPECT_TRUE(record->shared_textures);
    EXPECT_TRUE(record->external_begin_frames);
    // Creation: one invalidate, then the pump raises the rate and repaints.
    EXPECT_EQ(calls_matching(record->host_calls, "set_windowless_frame_rate"),
              Lines{"set_windowless_frame_rate(120)"});
    EXPECT_TRUE(web->paint_state().pump_running());
    ASSERT_TRUE(cef_sim::run_delayed_tasks());
    ASSERT_TRUE(cef_sim::run_delayed_tasks());
    const Lines after_steps = host_calls(web);
    // One begin frame at creation and one for each of the two delayed steps make 3. Each of these
    // also invalidates, and creation adds one more of its own, so at least 4.
    EXPECT_EQ(calls_matching(after_steps, "send_external_begin_frame").size(), 3U);
    EXPECT_GE(calls_matching(after_steps, "invalidate(0)").size(), 4U);

    // A new rate while raised only changes the rate restored later.
    web->set_frame_rate(59.2);
    settle();
    // The count stays at the one call that raised the rate to 120. The new value waits and shows
    // as 60 when the pump ends, not as the 59 that rounding to the nearest would give.
    EXPECT_EQ(calls_matching(host_calls(web), "set_windowless_frame_rate").size(), 1U);

    // 61 paints within one frame interval stop the pump and the page loop.
    for (int i = 0; i < 61; ++i) {
        // The test's clock is not moved in this loop, so the 61 frames take no time by the
        // registry's measure, whatever the real duration.
        cef_sim::accelerated_paint(id, PET_VIEW, {{0, 0, 1, 1}},
                                   testing::texture_paint(0x10, CEF_COLOR_TYPE_RGBA_8888));
    }
    // A popup texture is presented but not counted: `frames` ends at 61, not 62.
    cef_sim::accelerated_paint(id, PET_POPUP, {},
                               testing::texture_paint(0x20, CEF_COLOR_TYPE_RGBA_8888));
    settle();
    EXPECT_EQ(cef_sim::browser(id)->scripts,
              Lines{"window.__cefStopRaf && window.__cefStopRaf();"});
    // The pump's pending step still has to run; after it the pump is off and the normal rate is
    // back.
    ASSERT_TRUE(cef_sim::run_delayed_tasks());
    EXPECT_FALSE(web->paint_state().pump_running());
    EXPECT_EQ(calls_matching(host_calls(web), "set_windowless_frame_rate").back(),
              "set_windowless_frame_rate(60)");
    const Lines layer_calls = FakePlatform::the().layer_calls();
    EXPECT_EQ(layer_calls.back(), "present_popup_texture 1 handle=0x20 format=0");
    EXPECT_EQ(layer_calls[layer_calls.size() - 2], "present_texture 1 handle=0x10 format=0");
    EXPECT_EQ(web->paint_state().frames(), 61U);
}

TEST_F(Layers, PopupsOpenOnlyWebAddressesInTheSystemBrowser) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web");
    const int id = browser_id(web);
    // The scheme is matched without regard to case and up to its end: `HTTP:` passes, `httpx:`
    // does not. The other refused rows are an option-like string, a local file, a script, inline
    // data, a mail address and nothing at all.
    const std::pair<const char*, bool> urls[] = {
        {"https://example.org/a", true},
        {"HTTP://example.org/b", true},
        {"-flag", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {"mailto:x@example.org", false},
        {"", false},
        {"httpx://example.org", false},
    };
    for (const auto& [url, opened] : urls) {
        EXPECT_EQ(may_open_externally(url), opened) << url;
        cef_sim::open_popup(id, url, CEF_WOD_NEW_FOREGROUND_TAB);
        settle();
        advance(std::chrono::seconds(1));  // one at a time, as a user clicks
    }
    settle();
    EXPECT_EQ(platform_calls("open_external_url"),
              (Lines{"open_external_url(https://example.org/a)",
                     "open_external_url(HTTP://example.org/b)"}));
    // No browser window is ever made for a popup.
    EXPECT_EQ(calls_matching(host_calls(web), "popup_opened").size(), 0U);
    EXPECT_EQ(cef_sim::browser_ids().size(), 1U);
}

TEST_F(Layers, PageEventsAndMessagesReachThePlatformAndTheHandler) {
    testing::FakePlatformAnswers answers;
    answers.has_native_frame = false;
    start(PaintMode::Software, answers);
    // Only the saved server's pages speak for the web layer.
    config::set_server_url("https://media.example");
    const LayerPtr web = open_layer("web", "https://media.example/");
    const int id = browser_id(web);
    Lines page_messages;
    // Returning true reports the message as handled. The window messages do not get here: the
    // handler sees only `playerLoad`, with its 2 arguments.
    web->set_page_message_handler([&page_messages](const LayerPtr& layer, const std::string& name,
                                                   cef_list_value_t* args, cef_browser_t*) {
        page_messages.push_back(layer->name() + ":" + name + ":" +
                                std::to_string(args->get_size(args)));
        return true;
    });
    int quits = 0;
    // The action outlives this scope unless cleared, and it refers to the local `quits`. It is
    // cleared before the test ends, but after `settle`, so the pending `windowClose` can still use
    // it.
    set_quit_request_action([&quits] { ++quits; });
    cef_sim::request_fullscreen(id, true);
    cef_sim::send_from_renderer(id, "windowMinimize", {});
    // No arguments are sent, so the missing one is read as 0.
    cef_sim::send_from_renderer(id, "windowStartResize", {});
    // With `has_native_frame` false the answer to `csdReady` is the `setEnabled(true)` script
    // checked below.
    cef_sim::send_from_renderer(id, "csdReady", {});
    cef_sim::send_from_renderer(id, "windowClose", {});
    cef_sim::send_from_renderer(id, "playerLoad", {"http://x/a.mkv", "0"});
    EXPECT_FALSE(web->main_frame_loaded());
    cef_sim::finish_load(id, 200);
    settle();
    set_quit_request_action(nullptr);
    EXPECT_TRUE(web->main_frame_loaded());
    EXPECT_EQ(platform_calls("set_fullscreen"), Lines{"set_fullscreen(true)"});
    EXPECT_EQ(platform_calls("window_"), (Lines{"window_minimize", "window_start_resize(0)"}));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(page_messages, Lines{"web:playerLoad:2"});
    EXPECT_EQ(cef_sim::browser(id)->scripts,
              Lines{"window.__cvpCsd&&window.__cvpCsd.setEnabled(true);"});
    web->run_script("window._nativeEmit('playing')");
    settle();
    EXPECT_EQ(cef_sim::browser(id)->scripts.back(), "window._nativeEmit('playing')");
}

TEST_F(Layers, ResetBrowserReplacesItWithABlankOneInTheSameLayer) {
    start(PaintMode::Software);
    const LayerPtr web = open_layer("web", "https://media.example/");
    const int first = browser_id(web);
    // A reset closes the browser but not the layer, so `created` must be true for the new browser
    // while `closed` stays false and the layer keeps its place in the stack.
    web->reset_browser();
    settle();
    EXPECT_TRUE(cef_sim::browser(first)->closed);
    ASSERT_TRUE(web->created());
    EXPECT_FALSE(web->closed());
    const int second = browser_id(web);
    EXPECT_NE(second, first);
    // The first browser's address is not loaded again; the replacement stays blank until the next
    // `navigate`.
    EXPECT_TRUE(cef_sim::browser(second)->loads.empty());
    EXPECT_EQ(m_registry->stacking_list(), std::vector<LayerPtr>{web});
    web->navigate("https://other.example/");
    settle();
    EXPECT_EQ(cef_sim::browser(second)->loads, Lines{"https://other.example/"});
}

}  // namespace
}  // namespace crv::cef
