// The web layer's page messages reach the player, the settings, the
// platform and the quit request.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "config/paths.h"
#include "config/settings.h"
#include "crv_cef/hooks.h"
#include "mpv/player_state.h"
#include "tests/unit/crv_cef/bridge/fixture.h"
#include "tests/unit/mpv/media_fixture.h"
#include "tests/unit/mpv/media_server.h"

namespace crv::cef {
namespace {

using cef_sim::MessageValue;
using mpv::testing::media;
using mpv::testing::media_url;

const std::string kPage = "https://media.example/web/index.html";

class BridgeWeb : public BridgeTest {
protected:
    void TearDown() override {
        set_quit_request_action(nullptr);
        set_connection_screen_action(nullptr);
        BridgeTest::TearDown();
    }
};

TEST_F(BridgeWeb, NothingIsHandledBeforeThePlayerExists) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    std::atomic<int> quits{0};
    set_quit_request_action([&quits] { ++quits; });
    send(web, "toggleFullscreen");
    send(web, "appExit");
    send(web, "saveServerUrl", {"http://elsewhere:1"});
    send(web, "openConfigDir");
    EXPECT_EQ(quits.load(), 0);
    EXPECT_TRUE(platform_calls("toggle_fullscreen").empty());
    EXPECT_TRUE(platform_calls("open_folder").empty());
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), kServer);
    // The window messages belong to every layer and work without a player.
    send(web, "windowMinimize");
    EXPECT_EQ(platform_calls("window_"), Lines{"window_minimize"});
}

TEST_F(BridgeWeb, PlayerMessagesReachLibmpv) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    send(web, "playerLoad",
         {media_url(media().multi_track), 0, 1, 2, 1,
          R"({"Id":"v1","Name":"Clip","Type":"Movie"})", "", "", false});
    ASSERT_TRUE(property_becomes("aid", "2"));
    ASSERT_TRUE(property_becomes("sid", "1"));
    EXPECT_EQ(hooks().front(), "colour video");
    ASSERT_TRUE(property_becomes("pause", "no"));  // the load plays once its tracks are set

    send(web, "playerPause");
    EXPECT_TRUE(property_becomes("pause", "yes"));
    const LogFile log;
    send(web, "playerSeek", {1500.6});
    // Where the seek lands depends on the frames; what was asked is in libmpv's log.
    EXPECT_TRUE(eventually([&] { return log.contains("queuing seek to 1.501000"); }));
    send(web, "playerSetVolume", {42});
    send(web, "playerSetMuted", {true});
    send(web, "playerSetSpeed", {1250.0});
    send(web, "playerSetAudioDelay", {1});  // whole seconds arrive as an integer
    send(web, "playerSetSubtitleDelay", {-0.25});
    send(web, "playerSetAspectMode", {"fill"});
    EXPECT_TRUE(eventually([&] {
        return property("volume") == "42.000000" && property("mute") == "yes" &&
               property("speed") == "1.250000" && property("audio-delay") == "1.000000" &&
               property("sub-delay") == "-0.250000" && property("keepaspect") == "no";
    }));
    send(web, "playerSetSubtitle", {2});
    send(web, "playerSetAudio", {1});
    EXPECT_TRUE(property_becomes("sid", "2"));
    EXPECT_TRUE(property_becomes("aid", "1"));
    send(web, "playerAddSubtitle", {media_url(media().external_subtitle)});
    EXPECT_TRUE(property_becomes("sid", "3"));
    send(web, "playerAddAudio", {media_url(media().audio_only)});
    EXPECT_TRUE(property_becomes("aid", "3"));
    send(web, "playerPlay");
    EXPECT_TRUE(property_becomes("pause", "no"));
    send(web, "playerStop");
    EXPECT_TRUE(property_becomes("idle-active", "yes"));
}

TEST_F(BridgeWeb, ThePagesOwnCallsReachThePlayerThroughItsBindings) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    const int id = browser_id(web);
    cef_sim::create_script_context(id);
    EXPECT_TRUE(cef_sim::call_page_function(id, "", "cvpNative", "playerSetVolume", {33}).called);
    cef_sim::call_page_function(id, "", "cvpNative", "playerSetSpeed", {1250.4});
    cef_sim::call_page_function(id, "", "cvpNative", "playerSetMuted", {true});
    settle();
    EXPECT_TRUE(eventually([&] {
        return property("volume") == "33.000000" && property("speed") == "1.250000" &&
               property("mute") == "yes";
    }));
}

TEST_F(BridgeWeb, NotificationsReachTheCoordinator) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    send(web, "notifyMetadata", {R"({"Id":"a7","Name":"Song","Type":"Audio"})"});
    send(web, "notifySeek", {2500.4});
    send(web, "notifyArtwork", {"data:image/png;base64,AAAA"});
    send(web, "notifyQueueChange", {true, false});
    // Accepted without an action, or not the web client's to act on.
    send(web, "notifyPlaybackState", {"Playing"});
    send(web, "notifyPosition", {1000});
    send(web, "notifyRateChange", {1.5});
    send(web, "setOsdVisible", {true});
    const Lines expected{"metadata a7 Song", "seek 2500000", "artwork data:image/png;base64,AAAA",
                         "queue next=1 previous=0"};
    ASSERT_TRUE(eventually([&] { return notifications().size() >= expected.size(); }));
    EXPECT_EQ(notifications(), expected);
    EXPECT_EQ(hooks().front(), "colour page");  // an audio item
}

TEST_F(BridgeWeb, TextsWithANulAreDroppedWithTheirLabel) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    const LogFile log;
    const std::string nul("a\0b", 3);
    const std::string file = media_url(media().video_with_audio);
    send(web, "playerLoad", {file + nul, 0, 1, 1, 0});
    send(web, "playerLoad", {file, 0, 1, 1, 0, "", nul, ""});
    send(web, "playerLoad", {file, 0, 1, 1, 0, "", "", nul});
    send(web, "playerAddSubtitle", {nul});
    send(web, "playerAddAudio", {nul});
    send(web, "themeColor", {"#fff" + nul});
    for (const char* label : {"playerLoad url", "playerLoad ext audio", "playerLoad ext sub",
                              "playerAddSubtitle url", "playerAddAudio url", "themeColor"}) {
        EXPECT_TRUE(log.has_line(std::string("WARN    [CEF] ") + label +
                                 ": interior NUL in JS string; dropping IPC"))
            << label;
    }
    EXPECT_EQ(property("idle-active"), "yes");
    EXPECT_EQ(property("track-list/count"), "0");
}

TEST_F(BridgeWeb, WindowSettingsAndQuitMessages) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    std::atomic<int> quits{0};
    set_quit_request_action([&quits] { ++quits; });
    const LogFile log;

    send(web, "toggleFullscreen");
    send(web, "openConfigDir");
    EXPECT_EQ(platform_calls("toggle_fullscreen"), Lines{"toggle_fullscreen"});
    EXPECT_EQ(platform_calls("open_folder"), Lines{"open_folder(" + config::mpv_home_dir() + ")"});
    EXPECT_TRUE(log.has_line("INFO    [CEF] Opening mpv home directory"));

    // Controls shown while windowed: closing them leaves the fullscreen the
    // user entered meanwhile. Shown while fullscreen: the window stays so.
    send(web, "playerOsdActive", {true});
    send(web, "playerOsdActive", {false});
    EXPECT_EQ(platform_calls("set_fullscreen"), Lines{"set_fullscreen(false)"});
    mpv::player_state().fullscreen = true;
    send(web, "playerOsdActive", {true});
    send(web, "playerOsdActive", {false});
    mpv::player_state().fullscreen = false;
    EXPECT_EQ(platform_calls("set_fullscreen"), Lines{"set_fullscreen(false)"});

    send(web, "setSettingValue", {"main", "hwdec", "vulkan"});
    send(web, "setSettingValue", {"main", "userWebClient", nullptr});
    send(web, "setSettingValue", {"main", "logLevel"});
    send(web, "saveServerUrl", {std::string(kServer) + "/"});
    EXPECT_EQ(config::read_setting(&config::Settings::hwdec), "vulkan");
    EXPECT_TRUE(log.has_line("WARN    [CEF] Null value for setting key: main.userWebClient"));
    EXPECT_TRUE(log.has_line("WARN    [CEF] Null value for setting key: main.logLevel"));
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), std::string(kServer) + "/");
    EXPECT_TRUE(eventually([] {
        const std::string file = saved_file();
        return file.find(R"("serverUrl": "https://media.example/")") != std::string::npos &&
               file.find(R"("hwdec": "vulkan")") != std::string::npos;
    })) << saved_file();

    send(web, "appExit");
    send(web, "windowClose");
    EXPECT_EQ(quits.load(), 2);  // the quit request itself lets only the first through
}

TEST_F(BridgeWeb, ForgettingTheSavedServerAsksForTheConnectionScreen) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    std::atomic<int> screens{0};
    set_connection_screen_action([&screens] { ++screens; });
    send(web, "saveServerUrl", {std::string(kServer) + "/"});
    EXPECT_EQ(screens.load(), 0);
    send(web, "saveServerUrl", {""});
    EXPECT_EQ(screens.load(), 1);
    EXPECT_EQ(config::read_setting(&config::Settings::server_url), "");
}

TEST_F(BridgeWeb, BadArgumentsReadNeutralAndCrashNothing) {
    const LayerPtr web = open(LayerKind::Web, kPage);
    boot_player();
    const std::string huge(64 * 1024, 'x');
    const MessageValue list = cef_sim::MessageList{1, "two"};
    for (const char* name : {"playerLoad", "playerSeek", "playerSetVolume", "playerSetMuted",
                             "playerSetSpeed", "playerSetSubtitle", "playerAddSubtitle",
                             "playerSetAudio", "playerAddAudio", "playerSetAudioDelay",
                             "playerSetSubtitleDelay", "playerSetAspectMode", "playerOsdActive",
                             "notifyMetadata", "notifySeek", "notifyArtwork", "notifyQueueChange",
                             "setSettingValue", "themeColor", "windowStartResize"}) {
        send(web, name);
        send(web, name, {nullptr, list, huge, std::nan(""), 1e300, false});
        send(web, name, {huge, huge, huge, huge, huge, huge, huge, huge, huge});
    }
    send(web, "playerSeek", {std::nan("")});
    EXPECT_EQ(platform_calls("window_start_resize"),
              (Lines{"window_start_resize(0)", "window_start_resize(0)", "window_start_resize(0)"}));
    // The player is still there and answers.
    send(web, "playerSetVolume", {35});
    EXPECT_TRUE(property_becomes("volume", "35.000000"));
}

}  // namespace
}  // namespace crv::cef
