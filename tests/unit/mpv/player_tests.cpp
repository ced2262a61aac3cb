#include <gtest/gtest.h>

#include <mpv/client.h>

#include <string>

#include "media_fixture.h"
#include "mpv/mpv.h"
#include "player_fixture.h"

namespace crv::mpv {
namespace {

using testing::log_contains;
using testing::media;
using testing::PlayerTest;
using testing::wait_until;

std::string metadata_json(const char* id, const char* type) {
    return std::string(R"({"Id":")") + id + R"(","Name":"Clip","Type":")" + type + R"("})";
}

TEST_F(PlayerTest, BootAppliesTheOptionSetAndSkipsUnknownOptions) {
    BootParams params;
    params.window_kind = platform_abi::kDisplayServerWindows;
    params.hwdec = "no";
    params.geometry = "320x240+10+20";
    params.has_position = true;
    params.audio_exclusive = true;
    params.audio_channels = "stereo";
    params.audio_passthrough = "ac3,dts";
    boot(params);
    ASSERT_NE(player_handle(), nullptr);
    EXPECT_EQ(property("osc"), "no");
    EXPECT_EQ(property("idle"), "yes");
    EXPECT_EQ(property("title"), "Velinor Desktop");
    EXPECT_EQ(property("user-agent"), "VelinorDesktop/test");
    EXPECT_EQ(property("border"), "yes");
    EXPECT_EQ(property("track-auto-selection"), "no");
    EXPECT_EQ(property("input-default-bindings"), "no");
    EXPECT_EQ(property("force-window-position"), "yes");
    EXPECT_EQ(property("audio-exclusive"), "yes");
    EXPECT_EQ(property("audio-channels"), "stereo");
    EXPECT_EQ(property("audio-spdif"), "ac3,dts");
    // This libmpv lacks these; each is one warning and start-up goes on.
    for (const char* missing : {"input-vo-cursor", "input-keyboard", "auto-window-resize"}) {
        EXPECT_TRUE(log_contains(std::string("option ") + missing + " not supported by this libmpv build; skipping"))
            << missing;
    }
}

TEST_F(PlayerTest, OptionFailuresStopTheBootAndLeaveNoPlayer) {
    testing::init_test_logging();
    testing::use_mpv_home("vo=null\nao=null\n");
    BootParams bad_geometry;
    bad_geometry.geometry = "not-a-geometry";
    EXPECT_LT(boot_player(bad_geometry), 0);
    EXPECT_EQ(player_handle(), nullptr);
    EXPECT_TRUE(log_contains("set_option_string(geometry=not-a-geometry) failed: mpv::Error(-7: "));
    EXPECT_TRUE(log_contains("apply_boot_options failed: mpv::Error(-7: "));

    BootParams nul_hwdec;
    nul_hwdec.hwdec = std::string("auto\0x", 6);
    EXPECT_EQ(boot_player(nul_hwdec), MPV_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(player_handle(), nullptr);
    EXPECT_FALSE(observe_player_properties(platform_abi::kDisplayServerX11));
}

TEST_F(PlayerTest, SetupCapturesTheBackgroundAndSetsItsOwn) {
    boot();
    finish_player_setup();
    // libmpv 0.35's default background is opaque black, "#FF000000".
    EXPECT_EQ(captured_video_background(), 0x000000U);
    EXPECT_TRUE(log_contains("video bg captured: #000000"));
    EXPECT_TRUE(log_contains("mpv-version mpv "));
    EXPECT_TRUE(log_contains("ffmpeg-version "));
    ASSERT_TRUE(wait_until([&] {
        const std::string value = property("background");
        return value == "#FF101010" || property("background-color") == "#101010";
    }));
}

TEST_F(PlayerTest, VideoPlaysPausesSeeksAndFinishesOnThePage) {
    boot({}, "cache=yes\n");
    player_load(LoadRequest{.url = media().video_with_audio.string(),
                            .video = 1,
                            .audio = 1,
                            .subtitle = 0,
                            .metadata_json = metadata_json("v1", "Movie")});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); })) << page().size();
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeUpdatePosition(") >= 0; }));
    // Two seconds of video, plus the audio encoder's priming samples.
    EXPECT_GE(page_calls.find("window._nativeUpdateDuration(20"), 0) << ::testing::PrintToString(page());
    EXPECT_TRUE(wait_until([&] { return page_calls.find("window._nativeUpdateBufferedRanges([{\"start\":") >= 0; }));
    EXPECT_EQ(playback_snapshot().media_kind, MediaKind::Video);
    // libmpv's own log lines arrive through the bridge with their prefix.
    EXPECT_TRUE(log_contains("cplayer: "));

    set_pause(true);
    const int first_playing = page_calls.find("window._nativeEmit('playing')");
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('paused')", first_playing) >= 0; }));
    player_seek(500);
    const int paused_at = page_calls.find("window._nativeEmit('paused')", first_playing);
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('seeking')", paused_at) >= 0; }));
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeUpdatePosition(500)", paused_at) >= 0; }));
    set_pause(false);
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('playing')", paused_at) >= 0; }));
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('finished')"); }));

    // The page hears of each step in order; the file itself starts paused.
    const int playing = page_calls.find("window._nativeEmit('playing')");
    const int paused = page_calls.find("window._nativeEmit('paused')", playing);
    const int seeking = page_calls.find("window._nativeEmit('seeking')");
    const int resumed = page_calls.find("window._nativeEmit('playing')", seeking);
    const int finished = page_calls.find("window._nativeEmit('finished')");
    EXPECT_LT(playing, paused);
    EXPECT_LT(paused, seeking);
    EXPECT_LT(seeking, resumed);
    EXPECT_LT(resumed, finished);

    // Video keeps the display awake while playing; the colour follows the item.
    EXPECT_TRUE(hook_calls.contains("sleep 2"));
    EXPECT_EQ(hook_calls.all().front(), "colour video");
    ASSERT_TRUE(wait_until([&] { return hook_calls.all().back() == "colour page"; }));
    EXPECT_EQ(playback_snapshot().playback_state, PlaybackState::Stopped);
}

TEST_F(PlayerTest, AudioItemKeepsOnlyTheSystemAwake) {
    boot();
    player_load(LoadRequest{.url = media().audio_only.string(), .audio = 1, .metadata_json = metadata_json("a", "Audio")});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    EXPECT_TRUE(hook_calls.contains("sleep 1"));
    EXPECT_EQ(hook_calls.all().front(), "colour page");
}

TEST_F(PlayerTest, TrackChoicesApplyOnceTheFileHasLoaded) {
    boot();
    player_load(LoadRequest{.url = media().multi_track.string(), .video = 0, .audio = 2, .subtitle = 2});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    EXPECT_TRUE(property_becomes("vid", "no"));
    EXPECT_TRUE(property_becomes("aid", "2"));
    EXPECT_TRUE(property_becomes("sid", "2"));
}

TEST_F(PlayerTest, ExternalSubtitleIsAddedAndSelected) {
    boot();
    player_load(LoadRequest{.url = media().multi_track.string(),
                            .video = 1,
                            .audio = 1,
                            .subtitle = 1,
                            .external_subtitle_url = media().external_subtitle.string()});
    ASSERT_TRUE(wait_until([&] { return property("sid") == "3"; }));
    EXPECT_EQ(property("track-list/count"), "6");
}

TEST_F(PlayerTest, LiveStreamLeavesTheAudioChoiceToLibmpv) {
    boot();
    player_load(LoadRequest{.url = media().multi_track.string(), .video = 1, .audio = 0, .infinite = true});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    // With automatic selection libmpv picks the first audio track itself.
    EXPECT_TRUE(property_becomes("aid", "1"));
}

TEST_F(PlayerTest, AFileLibmpvCannotOpenEndsInAnErrorWithItsText) {
    boot();
    player_load(LoadRequest{.url = media().not_media.string(), .metadata_json = "not json"});
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('error',") >= 0; }));
    const std::string text = page()[static_cast<std::size_t>(page_calls.find("window._nativeEmit('error',"))];
    EXPECT_EQ(text, R"(window._nativeEmit('error',"unrecognized file format"))");
    // Unreadable metadata counts as "not a video".
    EXPECT_EQ(hook_calls.all().front(), "colour page");
}

TEST_F(PlayerTest, AUrlWithAnInteriorNulIsNotLoaded) {
    boot();
    player_load(LoadRequest{.url = media().video_with_audio.string() + std::string(1, '\0') + "x"});
    EXPECT_TRUE(log_contains("playerLoad url: interior NUL in JS string; dropping IPC"));
    // The coordinator already knows a load was asked for, and stays there.
    ASSERT_TRUE(wait_until([] { return playback_snapshot().active; }));
    EXPECT_EQ(playback_snapshot().playback_state, PlaybackState::Starting);
    EXPECT_EQ(property("idle-active"), "yes");
}

TEST_F(PlayerTest, AFileLoadedWithoutAPendingLoadStaysPaused) {
    boot();
    command_async({"loadfile", media().video_with_audio.string(), "replace", "pause=yes"});
    ASSERT_TRUE(wait_until([] { return playback_snapshot().active; }));
    ASSERT_TRUE(wait_until([&] { return property("duration") != "(unavailable)"; }));
    EXPECT_EQ(property("pause"), "yes");
}

TEST_F(PlayerTest, AspectModesSetKeepaspectAndPanscan) {
    boot();
    const struct {
        const char* mode;
        const char* keepaspect;
        const char* panscan;
    } cases[] = {{"fill", "no", "0.000000"}, {"cover", "yes", "1.000000"}, {"Fill", "yes", "1.000000"},
                 {"", "yes", "1.000000"},    {"auto", "yes", "0.000000"}};
    for (const auto& c : cases) {
        player_set_aspect_mode(c.mode);
        ASSERT_TRUE(wait_until([&] { return property("keepaspect") == c.keepaspect && property("panscan") == c.panscan; }))
            << c.mode;
    }
}

TEST_F(PlayerTest, PropertyCommandsReachLibmpv) {
    boot();
    player_set_volume(40);
    player_set_muted(true);
    player_set_speed(1500);
    player_set_subtitle_delay(0.25);
    player_set_audio_delay(-0.5);
    ASSERT_TRUE(wait_until([&] {
        return property("volume") == "40.000000" && property("mute") == "yes" && property("speed") == "1.500000" &&
               property("sub-delay") == "0.250000" && property("audio-delay") == "-0.500000";
    }));
}

TEST_F(PlayerTest, LibmpvShutdownCallsTheShutdownHookAndEndsThePump) {
    boot();
    command_async({"quit"});
    ASSERT_TRUE(wait_until([&] { return hook_calls.contains("shutdown"); }));
}

TEST_F(PlayerTest, DemuxersComeFromThePlayer) {
    EXPECT_TRUE(query_demuxers().empty());  // no player yet
    boot();
    const std::vector<std::string> demuxers = query_demuxers();
    EXPECT_GT(demuxers.size(), 100U);
    EXPECT_NE(std::find(demuxers.begin(), demuxers.end(), "matroska,webm"), demuxers.end());
    const std::string profile = build_device_profile(collect_decoders(), demuxers, false);
    EXPECT_NE(profile.find("matroska,mkv,webm"), std::string::npos);
}

}  // namespace
}  // namespace crv::mpv
