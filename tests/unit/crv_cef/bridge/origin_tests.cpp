// What a page reaches through its layer: page messages count only from the
// pages each layer exists for; popups need a gesture and come a few a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "config/settings.h"
#include "crv_cef/bridge/page_handlers.h"
#include "crv_cef/hooks.h"
#include "crv_cef/popup_gate.h"
#include "crv_cef/tasks.h"
#include "tests/unit/crv_cef/bridge/fixture.h"

namespace crv::cef {
namespace {

constexpr auto kProgramLoad = static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_DIRECT_LOAD_FLAG);

std::size_t lines_with(const LogFile& log, const std::string& text) {
    const Lines lines = log.new_lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

class BridgeOrigin : public BridgeTest {
protected:
    void TearDown() override {
        set_quit_request_action(nullptr);
        BridgeTest::TearDown();
    }
};

TEST_F(BridgeOrigin, AForeignFrameInTheWebLayerIsNotHeard) {
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/index.html");
    const int id = browser_id(web);
    std::atomic<int> quits{0};
    set_quit_request_action([&quits] { ++quits; });
    const LogFile log;

    cef_sim::set_frame_url(id, "ad", "https://ads.example/banner");
    cef_sim::send_values_from_frame(id, "ad", "windowClose", {});
    cef_sim::send_values_from_frame(id, "ad", "csdReady", {});
    settle();
    EXPECT_EQ(quits.load(), 0);
    EXPECT_TRUE(cef_sim::browser(id)->scripts.empty());
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowClose from https://ads.example dropped: not a page "
        "of layer web"));

    // A frame of the server's own pages is heard.
    cef_sim::set_frame_url(id, "settings", "https://MEDIA.example:443/web/settings.html");
    cef_sim::send_values_from_frame(id, "settings", "windowMinimize", {});
    settle();
    EXPECT_EQ(platform_calls("window_"), Lines{"window_minimize"});
}

TEST_F(BridgeOrigin, AWebPageThatLeftTheServerIsNotHeard) {
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/index.html");
    const int id = browser_id(web);
    const LogFile log;
    cef_sim::set_frame_url(id, "", "http://media.example/web/index.html");  // other scheme
    send(web, "windowMinimize");
    cef_sim::set_frame_url(id, "", "https://media.example:8443/web/");  // other port
    send(web, "windowToggleMaximize");
    cef_sim::set_frame_url(id, "", "app://resources/overlay.html");
    send(web, "windowStartMove");
    EXPECT_TRUE(platform_calls("window_").empty());
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowMinimize from http://media.example dropped: not a "
        "page of layer web"));
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowStartMove from app://resources dropped: not a page "
        "of layer web"));
}

TEST_F(BridgeOrigin, TheWebLayerHearsTheServerTheProgramSentItToAfterItsRedirects) {
    config::set_server_url("http://media.example/");
    const LayerPtr web = open(LayerKind::Web, "http://media.example/");
    const int id = browser_id(web);
    // The server moved the program's load on to https.
    cef_sim::commit_navigation(id, "https://media.example/web/", kProgramLoad);
    settle();
    send(web, "windowMinimize");
    EXPECT_EQ(platform_calls("window_"), Lines{"window_minimize"});

    // The page's own way to another site, and back by a link: only the
    // server's origin is heard, whatever brought the page there.
    const LogFile log;
    cef_sim::commit_navigation(id, "https://evil.example/", TT_LINK);
    settle();
    send(web, "windowToggleMaximize");
    cef_sim::commit_navigation(id, "https://media.example/web/#!/home", TT_LINK);
    settle();
    send(web, "windowStartMove");
    EXPECT_EQ(platform_calls("window_"), (Lines{"window_minimize", "window_start_move"}));
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowToggleMaximize from https://evil.example dropped: not "
        "a page of layer web"));

    // The program sends the layer to another server: that one is heard now.
    web->navigate("https://other.example/web/");
    settle();
    send(web, "windowMinimize");
    cef_sim::set_frame_url(id, "", "https://media.example/web/");
    send(web, "windowToggleMaximize");
    EXPECT_EQ(platform_calls("window_"),
              (Lines{"window_minimize", "window_start_move", "window_minimize"}));
}

// Holds the CEF UI thread, so that page messages wait in its queue.
class UiThreadHold {
public:
    UiThreadHold() {
        post_ui_task([held = m_release.get_future().share()] { held.wait(); });
    }
    ~UiThreadHold() { release(); }
    void release() {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

TEST_F(BridgeOrigin, AMessageIsJudgedByThePageThatSentItNotByThePageShownWhenHandled) {
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/index.html");
    const int id = browser_id(web);
    cef_sim::create_script_context(id);
    settle();
    const auto page_calls = [id](const char* function, std::vector<cef_sim::JsValue> args) {
        EXPECT_TRUE(cef_sim::call_page_function(id, "", "cvpNative", function, args).called);
    };
    const LogFile log;

    // Calls queued by a foreign page that then goes to the server's page
    // before they are handled stay the foreign page's, even one that names
    // the server itself as an argument.
    cef_sim::set_frame_url(id, "", "https://evil.example/");
    {
        UiThreadHold hold;
        page_calls("windowMinimize", {});
        page_calls("windowStartResize", {std::string("https://media.example/web/index.html")});
        cef_sim::set_frame_url(id, "", "https://media.example/web/index.html");
    }
    settle();
    EXPECT_TRUE(platform_calls("window_").empty());
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowMinimize from https://evil.example dropped: not a "
        "page of layer web"));

    // A call of the server's page stays heard when the page has left since.
    {
        UiThreadHold hold;
        page_calls("windowStartResize", {5});
        cef_sim::set_frame_url(id, "", "https://evil.example/");
    }
    settle();
    EXPECT_EQ(platform_calls("window_"), Lines{"window_start_resize(5)"});
}

TEST_F(BridgeOrigin, TheOverlayAndTheAboutPanelHearOnlyTheProgramsPages) {
    const LayerPtr overlay = open(LayerKind::Overlay, "app://resources/overlay.html");
    const LayerPtr about = open(LayerKind::About, "app://resources/about.html");
    send(overlay, "getSavedServerUrl");
    send(about, "aboutOpenPath", {"/a"});
    EXPECT_EQ(renderer_messages(overlay).size(), 1U);
    EXPECT_EQ(platform_calls("open_external_url").size(), 1U);

    const LogFile log;
    // A server page loaded into the overlay, and a lookalike host.
    cef_sim::set_frame_url(browser_id(overlay), "", "https://media.example/web/");
    send(overlay, "getSavedServerUrl");
    send(overlay, "saveServerUrl", {"http://attacker.example"});
    cef_sim::set_frame_url(browser_id(about), "", "app://resources.example/about.html");
    send(about, "aboutOpenPath", {"/etc"});
    EXPECT_EQ(renderer_messages(overlay).size(), 1U);
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), kServer);
    EXPECT_EQ(platform_calls("open_external_url").size(), 1U);
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message saveServerUrl from https://media.example dropped: not a "
        "page of layer overlay"));
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message aboutOpenPath from app://resources.example dropped: not a "
        "page of layer about"));
}

TEST_F(BridgeOrigin, ANameTheLayerDoesNotAnswerDoesNothing) {
    const LayerPtr overlay = open(LayerKind::Overlay, "app://resources/overlay.html");
    const std::string names[] = {
        "",
        "noSuchFunction",
        "GETSAVEDSERVERURL",
        "getSavedServerUrl ",
        "getSavedServer",
        std::string("getSavedServerUrl\0x", 19),
        std::string(100000, 'w'),
        "aboutOpenPath",    // the about panel's, not the overlay's
        "playerSetVolume",  // the web client's
    };
    const Lines opened = platform_calls();
    for (const std::string& name : names) {
        send(overlay, name, {"/etc", "http://attacker.example"});
    }
    EXPECT_TRUE(renderer_messages(overlay).empty());
    EXPECT_EQ(platform_calls(), opened);
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), kServer);

    // The layer still answers its own names.
    send(overlay, "getSavedServerUrl");
    EXPECT_EQ(renderer_messages(overlay).size(), 1U);
}

TEST_F(BridgeOrigin, ALayerOfNoKnownKindHearsNothing) {
    const LayerPtr other = m_registry->create_layer("panel");
    ASSERT_NE(other, nullptr);
    settle();
    ASSERT_TRUE(other->create_browser("app://resources/overlay.html"));
    settle();
    const LogFile log;
    send(other, "windowMinimize");
    EXPECT_TRUE(platform_calls("window_").empty());
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Page message windowMinimize from app://resources dropped: not a page of "
        "layer panel"));
}

TEST_F(BridgeOrigin, PopupsNeedAGestureAndComeAFewASecond) {
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/index.html");
    const int id = browser_id(web);
    const LogFile log;
    const auto popup = [id](int n, bool gesture = true) {
        cef_sim::open_popup(id, "https://example.org/" + std::to_string(n), CEF_WOD_NEW_POPUP,
                            gesture);
    };
    // A script's own window.open, then a burst of clicks within one second.
    popup(0, false);
    for (int n = 1; n <= 5; ++n) {
        popup(n);
    }
    settle();
    EXPECT_EQ(platform_calls("open_external_url"),
              (Lines{"open_external_url(https://example.org/1)",
                     "open_external_url(https://example.org/2)",
                     "open_external_url(https://example.org/3)"}));
    EXPECT_TRUE(log.has_line(
        "WARN    [CEF] Popups of layer web dropped: only a few a second, each asked for by the "
        "user"));
    EXPECT_EQ(lines_with(log, "Popups of layer web dropped"), 1U);

    // A second later the page may open again; the next burst warns again.
    advance(std::chrono::seconds(1));
    popup(6);
    popup(7, false);
    settle();
    EXPECT_EQ(platform_calls("open_external_url").back(), "open_external_url(https://example.org/6)");
    EXPECT_EQ(lines_with(log, "Popups of layer web dropped"), 2U);
}

TEST(PopupGate, OpensWithAGestureAtMostThreeASecondAndWarnsOncePerBurst) {
    using Verdict = PopupGate::Verdict;
    using std::chrono::milliseconds;
    const struct {
        int at_ms;
        bool gesture;
        Verdict verdict;
    } steps[] = {
        {0, true, Verdict::Open},
        {100, true, Verdict::Open},
        {200, false, Verdict::DropAndWarn},
        {300, true, Verdict::Open},
        {400, true, Verdict::Drop},
        {999, true, Verdict::Drop},
        {1000, true, Verdict::Open},  // the first has left the second
        {1100, true, Verdict::Open},
        {1200, false, Verdict::Drop},
        {2300, false, Verdict::DropAndWarn},  // a quiet second ends a burst
        {2400, true, Verdict::Open},
    };
    PopupGate gate;
    const PopupGate::Clock::time_point start{};
    for (const auto& step : steps) {
        EXPECT_EQ(gate.admit(step.gesture, start + milliseconds(step.at_ms)), step.verdict)
            << step.at_ms;
    }
}

}  // namespace
}  // namespace crv::cef
