// The overlay's connection flow and the about panel's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "config/settings.h"
#include "crv_cef/bridge/window_colour.h"
#include "crv_cef/hooks.h"
#include "crv_cef/registry.h"
#include "tests/support/http_test_server.h"
#include "tests/unit/crv_cef/bridge/fixture.h"

namespace crv::cef {
namespace {

using crv::test::HttpRequest;
using crv::test::HttpResponse;
using crv::test::HttpTestServer;
using namespace std::chrono_literals;

const std::string kOverlayPage = "app://resources/overlay.html";

std::string result_message(const std::string& address, bool success, const std::string& resolved) {
    return "serverConnectivityResult(\"" + address + "\"," + (success ? "true" : "false") + ",\"" +
           resolved + "\")";
}

HttpResponse answer(int status, std::string body = "") {
    return HttpResponse{status, {}, std::move(body), HttpResponse::Kind::Normal};
}

class BridgeOverlay : public BridgeTest {
protected:
    void TearDown() override {
        // The action installed by a test captures a counter local to the test body, which is gone
        // by now. It is cleared before the base class takes the layers down, so nothing can call
        // it during that time.
        set_connection_screen_action(nullptr);
        BridgeTest::TearDown();
    }

    // The renderer's messages of different kinds arrive in one list, so a test filters by name and
    // keeps their order. Callers include the opening parenthesis in the prefix, so that a longer
    // name with the same start does not match.
    static Lines messages_named(const LayerPtr& layer, std::string_view prefix) {
        Lines out;
        for (const std::string& message : renderer_messages(layer)) {
            if (message.starts_with(prefix)) {
                out.push_back(message);
            }
        }
        return out;
    }
};

TEST_F(BridgeOverlay, TheSavedServerIsReadAndSaved) {
    std::atomic<int> screens{0};
    set_connection_screen_action([&screens] { ++screens; });
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    send(overlay, "getSavedServerUrl");
    send(overlay, "saveServerUrl", {"http://typed:8096"});
    // Surplus arguments, even of another type, do not change the answer.
    send(overlay, "getSavedServerUrl", {"ignored", 3});
    // The file is written some time after the message, hence the polling. It has to finish before
    // the address is cleared below, or the typed address might never be seen in the file.
    EXPECT_TRUE(eventually(
        [] { return saved_file().find(R"("serverUrl": "http://typed:8096")") != std::string::npos; }))
        << saved_file();
    send(overlay, "saveServerUrl");  // no argument clears it
    // Unlike the web client's, the overlay's reset does not ask for the
    // connection screen: the overlay is that screen.
    EXPECT_EQ(screens.load(), 0);
    send(overlay, "getSavedServerUrl");
    send(overlay, "setSettingValue", {"main", "audioChannels", "5.1"});
    // One reply for each of the three reads, in order: the fixture's server, the typed address,
    // then the empty one after the clearing.
    EXPECT_EQ(messages_named(overlay, "savedServerUrl("),
              (Lines{R"(savedServerUrl("https://media.example"))",
                     R"(savedServerUrl("http://typed:8096"))", R"(savedServerUrl(""))"}));
    EXPECT_EQ(config::read_setting(&config::Settings::audio_channels), "5.1");
    // Each change reaches the renderers for their next pages.
    const Lines shared = messages_named(overlay, "pageSettings(");
    // Saving, clearing and setting the audio channels make three changes; the reads share nothing.
    ASSERT_EQ(shared.size(), 3U);
    EXPECT_TRUE(shared[0].starts_with(R"(pageSettings("http://typed:8096",)")) << shared[0];
    EXPECT_TRUE(shared[1].starts_with(R"(pageSettings("",)")) << shared[1];
    EXPECT_NE(shared[2].find("audioChannels"), std::string::npos) << shared[2];
    // The player's messages are not the overlay's.
    send(overlay, "toggleFullscreen");
    send(overlay, "appExit");
    EXPECT_TRUE(platform_calls("toggle_fullscreen").empty());
}

TEST_F(BridgeOverlay, NavigateMainThenDismissHandsTheWindowToTheMainLayer) {
    install_window_colour(program_window_colour_outputs());
    // The layer starts without a page, so the load caused by navigateMain is the only one expected
    // in its list below.
    const LayerPtr web = open(LayerKind::Web, "");
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    // The overlay is put in front so that the dismissal has something to hand over: the focus must
    // move from it to the web layer.
    m_registry->bring_to_front(overlay);
    boot_player();
    // The start colour is shown once; the page's theme waits for the dismissal.
    EXPECT_EQ(platform_calls("set_caption_color"), Lines{"set_caption_color(101010)"});

    const LogFile log;
    const std::string server = "http://new.example:8096";
    send(overlay, "navigateMain", {server + "/web/index.html"});
    EXPECT_TRUE(log.has_line("INFO    [CEF] Overlay: navigateMain " + server + "/web/index.html"));
    // The URL is stored as the page gave it, path included, not cut down to the server's base.
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), server + "/web/index.html");
    EXPECT_EQ(cef_sim::browser(browser_id(web))->loads, Lines{server + "/web/index.html"});
    // The server's pages see the URL they were sent to.
    const Lines shared = messages_named(web, "pageSettings(");
    ASSERT_EQ(shared.size(), 1U);
    EXPECT_TRUE(shared[0].starts_with(R"(pageSettings("http://new.example:8096/web/index.html",)"))
        << shared[0];

    // The web layer is heard here because navigateMain sent it to this server. The message is
    // logged at once, but the caption keeps its start colour while the overlay is up.
    send(web, "themeColor", {"#ABC"});
    EXPECT_TRUE(log.has_line("DEBUG   [CEF] themeColor IPC: #ABC"));
    EXPECT_EQ(platform_calls("set_caption_color"), Lines{"set_caption_color(101010)"});

    send(overlay, "dismissOverlay");
    EXPECT_TRUE(log.has_line("INFO    [CEF] Overlay: dismissOverlay"));
    EXPECT_EQ(m_registry->focused_layer(), web);
    // The theme held back until now is applied. The short form doubles each digit, so #ABC becomes
    // aabbcc.
    EXPECT_EQ(platform_calls("set_caption_color"),
              (Lines{"set_caption_color(101010)", "set_caption_color(aabbcc)"}));
    // The player has to take the same colour, and may do so a little later. Either property
    // counts: background reads with an alpha pair in front, background-color without one.
    EXPECT_TRUE(eventually([&] {
        return property("background") == "#FFAABBCC" || property("background-color") == "#AABBCC";
    }));

    // A colour word is not taken as a colour and leaves the theme black, which is the third and
    // last caption call. Had aabbcc stayed the theme, the end of the video below would bring it
    // back as a fourth.
    send(web, "themeColor", {"red"});
    // libmpv's own background (black before the player's set-up) is the
    // colour already shown.
    set_video_is_current(true);
    set_video_is_current(false);
    EXPECT_EQ(platform_calls("set_caption_color"),
              (Lines{"set_caption_color(101010)", "set_caption_color(aabbcc)",
                     "set_caption_color(000000)"}));
    uninstall_window_colour();
    // With the outputs uninstalled a valid colour no longer reaches the caption, so the count
    // stays at three.
    send(web, "themeColor", {"#ffffff"});
    EXPECT_EQ(platform_calls("set_caption_color").size(), 3U);
}

TEST_F(BridgeOverlay, ACheckAnswersTheSendersMainFrame) {
    // The root redirects to /web/, so the check has to follow it and then cut "/web/" off again to
    // arrive at the bare server URL, where the public info with its Id confirms the server.
    HttpTestServer server([](const HttpRequest& request) {
        if (request.target == "/") {
            return HttpResponse::redirect("/web/");
        }
        if (request.target == "/System/Info/Public") {
            return answer(200, R"({"Id":"x","Version":"1"})");
        }
        return answer(200);
    });
    ASSERT_NE(server.port(), 0);
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    const int id = browser_id(overlay);
    // The overlay's script runs in a frame of its own page.
    cef_sim::set_frame_url(id, "inner", "app://resources/connectivity.html");
    // The blanks around the address do not stop the check, yet the answer repeats them, so a page
    // can match the answer to the text it sent.
    const std::string address = "  " + server.url("/") + " ";
    cef_sim::send_values_from_frame(id, "inner", "checkServerConnectivity", {address});
    ASSERT_TRUE(eventually([&] { return !renderer_messages(overlay).empty(); }));
    EXPECT_EQ(renderer_messages(overlay), Lines{result_message(address, true, server.url())});

    send(overlay, "checkServerConnectivity", {server.url("/web")});
    ASSERT_TRUE(eventually([&] { return renderer_messages(overlay).size() == 2; }));
    EXPECT_EQ(renderer_messages(overlay)[1], result_message(server.url("/web"), true, server.url()));
}

TEST_F(BridgeOverlay, ThePagesCallsComeBackToItThroughItsBindings) {
    HttpTestServer server([](const HttpRequest& request) {
        return request.target == "/System/Info/Public" ? answer(200, R"({"Id":"abc"})")
                                                       : answer(200);
    });
    ASSERT_NE(server.port(), 0);
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    const int id = browser_id(overlay);
    // The page's functions and the native bindings live in a script context, so it is created
    // before either is used.
    cef_sim::create_script_context(id);
    cef_sim::define_page_function(id, "", "_onSavedServerUrl");
    cef_sim::define_page_function(id, "", "_onServerConnectivityResult");
    // "called" tells only that the binding was there and ran; the answer comes later as a call of
    // the page's own function.
    EXPECT_TRUE(cef_sim::call_page_function(id, "", "cvpNative", "getSavedServerUrl", {}).called);
    EXPECT_TRUE(cef_sim::call_page_function(id, "", "cvpNative", "checkServerConnectivity",
                                            {server.url("/web/index.html")})
                    .called);
    settle();
    EXPECT_TRUE(eventually([&] {
        return !cef_sim::page_function_calls(id, "", "_onServerConnectivityResult").empty();
    }));
    using Calls = std::vector<std::vector<std::string>>;
    // One inner list per call, one entry per argument as JSON text: strings carry their quotes,
    // true does not.
    EXPECT_EQ(cef_sim::page_function_calls(id, "", "_onSavedServerUrl"),
              (Calls{{"\"https://media.example\""}}));
    EXPECT_EQ(cef_sim::page_function_calls(id, "", "_onServerConnectivityResult"),
              (Calls{{"\"" + server.url("/web/index.html") + "\"", "true",
                      "\"" + server.url() + "\""}}));
}

TEST_F(BridgeOverlay, AnotherCheckAndACancelEndTheRunningCheckAndCancelResetsTheMainBrowser) {
    // HEAD requests hang, which holds each check in its redirect stage until it is cancelled.
    // Everything else gets a 404, so the confirmation that follows fails.
    HttpTestServer server([](const HttpRequest& request) {
        if (request.method == "HEAD") {
            return HttpResponse{200, {}, "", HttpResponse::Kind::NeverAnswer};
        }
        return answer(404);
    });
    ASSERT_NE(server.port(), 0);
    const LayerPtr web = open(LayerKind::Web, std::string(kServer) + "/web/");
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    const int first_browser = browser_id(web);

    const std::string first = server.url("/a");
    const std::string second = server.url("/b");
    const std::string third = server.url("/c");
    send(overlay, "checkServerConnectivity", {first});
    // The first HEAD must have arrived before the second check cancels it, or the request counts
    // below would not hold.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    send(overlay, "checkServerConnectivity", {second});
    // The first check's redirect stage was cancelled; it still confirms and fails.
    ASSERT_TRUE(eventually([&] { return renderer_messages(overlay).size() == 1; }));
    // A failed check gives the address itself as the resolved URL.
    EXPECT_EQ(renderer_messages(overlay)[0], result_message(first, false, first));

    // That result emptied the pending slot: the second check can no longer
    // be cancelled, a third can.
    send(overlay, "checkServerConnectivity", {third});
    // The four are HEAD /a, HEAD /b, GET /a and HEAD /c in whatever order they arrive, so the
    // third check is under way when the cancel is sent.
    ASSERT_TRUE(server.wait_for_requests(4, 20s));
    send(overlay, "cancelServerConnectivity");
    ASSERT_TRUE(eventually([&] { return renderer_messages(overlay).size() == 2; }));
    EXPECT_EQ(renderer_messages(overlay)[1], result_message(third, false, third));
    // The reset closes the old browser and creates another through queued work, so each round lets
    // the queues run before looking. created() is tested before the new id is asked for.
    ASSERT_TRUE(eventually([&] {
        settle();
        return cef_sim::browser(first_browser)->closed && web->created() &&
               browser_id(web) != first_browser;
    }));
    // The replacement starts empty instead of going back to the server's page.
    EXPECT_EQ(cef_sim::browser(browser_id(web))->url, "");
    const Lines closes = cef_sim::browser(first_browser)->host_calls;
    EXPECT_NE(std::find(closes.begin(), closes.end(), "close_browser(1)"), closes.end());

    // With nothing pending a cancel only resets the main browser again.
    const int second_browser = browser_id(web);
    send(overlay, "cancelServerConnectivity");
    ASSERT_TRUE(eventually([&] {
        settle();
        return web->created() && browser_id(web) != second_browser;
    }));
    EXPECT_EQ(renderer_messages(overlay).size(), 2U);
    EXPECT_EQ(server.requests().size(), 5U);  // HEAD, HEAD, GET, HEAD, GET
}

TEST_F(BridgeOverlay, ACheckWithoutAnAddressStartsNothing) {
    HttpTestServer saved([](const HttpRequest&) { return answer(404); });
    // A check that fell back to the saved server would reach this one.
    config::set_server_url(saved.url("/"));
    const LayerPtr overlay = open(LayerKind::Overlay, kOverlayPage);
    send(overlay, "checkServerConnectivity");
    // This wait is meant to run out: half a second without a request shows that no check was
    // started.
    EXPECT_FALSE(saved.wait_for_requests(1, 500ms));
    send(overlay, "navigateMain");  // no main layer: only the settings change
    send(overlay, "dismissOverlay");
    EXPECT_TRUE(messages_named(overlay, "serverConnectivityResult(").empty());
    // navigateMain without an argument stored an empty address over the one saved above.
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), "");
}

TEST_F(BridgeOverlay, TheAboutPanelOpensPathsAndClosesItself) {
    const LayerPtr about = open(LayerKind::About, "app://resources/about.html");
    // The id is taken while the panel is open, because the checks after the dismissal look the
    // browser up by it.
    const int id = browser_id(about);
    send(about, "aboutOpenPath", {"/home/u/.config/velinor-desktop"});
    send(about, "aboutOpenPath", {""});
    send(about, "aboutOpenPath");
    EXPECT_EQ(platform_calls("open_external_url"),
              Lines{"open_external_url(file:///home/u/.config/velinor-desktop)"});
    send(about, "aboutDismiss");
    EXPECT_TRUE(cef_sim::browser(id)->closed);
    // The panel is closed with 0, an unforced close, where the cancelled check above forces the
    // main browser with 1.
    EXPECT_EQ(cef_sim::browser(id)->host_calls.back(), "close_browser(0)");
    EXPECT_TRUE(m_registry->stacking_list().empty());
}

}  // namespace
}  // namespace crv::cef
