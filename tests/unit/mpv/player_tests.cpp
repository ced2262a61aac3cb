/*
 * Drives a real libmpv player through the program's own calls and checks both ends: the properties
 * read back from libmpv, and the script texts and hook calls recorded on the way out. A typical
 * test boots the player, loads a file from the local HTTP server and then polls, because libmpv
 * handles requests and reports events asynchronously. Order is checked by comparing positions in
 * the recorded calls. To show that a request was dropped, a test sends a later one with a visible
 * effect and looks at the player once that has arrived.
 */
#include <gtest/gtest.h>

#include <mpv/client.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "media_fixture.h"
#include "media_server.h"
#include "mpv/mpv.h"
#include "player_fixture.h"
#include "stream_urls.h"

namespace crv::mpv {
namespace {

using testing::log_contains;
using testing::media;
using testing::media_url;
using testing::PlayerTest;
using testing::wait_until;

// The arguments are pasted in without escaping, so they must not hold quotes or backslashes. The
// type matters to the tests: Movie makes the item a video with the video colour, while Audio keeps
// the page colour.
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
    // An ASSERT, since reading properties below makes no sense without a player.
    ASSERT_NE(player_handle(), nullptr);
    // Properties are read back as text, so flags appear as yes and no. The test sets no parameter
    // for this one or for idle; they belong to the program's fixed set.
    EXPECT_EQ(property("osc"), "no");
    EXPECT_EQ(property("idle"), "yes");
    EXPECT_EQ(property("title"), "Velinor Desktop");
    EXPECT_EQ(property("user-agent"), "VelinorDesktop/test");
    EXPECT_EQ(property("border"), "yes");
    // With automatic selection off, tracks are chosen by the numbers in the load request, which is
    // why the loads in these tests name them.
    EXPECT_EQ(property("track-auto-selection"), "no");
    EXPECT_EQ(property("input-default-bindings"), "no");
    EXPECT_EQ(property("force-window-position"), "yes");
    EXPECT_EQ(property("audio-exclusive"), "yes");
    EXPECT_EQ(property("audio-channels"), "stereo");
    // The passthrough list ends up in libmpv's audio-spdif option, which names the codecs handed
    // on undecoded.
    EXPECT_EQ(property("audio-spdif"), "ac3,dts");
    // This libmpv lacks these; each is one warning and start-up goes on.
    for (const char* missing : {"input-vo-cursor", "input-keyboard", "auto-window-resize"}) {
        EXPECT_TRUE(log_contains(std::string("option ") + missing + " not supported by this libmpv build; skipping"))
            << missing;
    }
}

TEST_F(PlayerTest, ValuesTheUserChoseThatLibmpvRejectsAreLeftOut) {
    // What a settings file or command line may hold; none of it may keep the
    // program from starting.
    BootParams params;
    // The explicit length keeps the NUL and the letter after it: four letters, the NUL and the x
    // make 6. Built from the literal alone, the string would end at auto and be a valid value.
    params.hwdec = std::string("auto\0x", 6);
    params.geometry = "not-a-geometry";
    params.audio_channels = "bogus";
    params.audio_passthrough = std::string("ac3\0", 4);
    boot(params);
    ASSERT_NE(player_handle(), nullptr);
    for (const char* name : {"hwdec", "geometry", "audio-channels", "audio-spdif"}) {
        // The text stops before the error number, so the check does not depend on which code
        // libmpv gives for each kind of bad value.
        EXPECT_TRUE(log_contains(std::string("option ") + name + " rejected by libmpv (mpv::Error(")) << name;
    }
    // With the rejected value left out, libmpv's own default shows through.
    EXPECT_EQ(property("audio-channels"), "auto-safe");
    EXPECT_EQ(property("user-agent"), "VelinorDesktop/test");
    // The program's own options still apply after the skipped ones.
    EXPECT_EQ(property("load-unsafe-playlists"), "no");
}

// Calls boot_player directly, because the boot is meant to fail, and so has to prepare the log and
// the libmpv home itself. The home comes first, as libmpv reads its configuration while starting.
TEST_F(PlayerTest, FailuresOfTheProgramsOwnOptionsStopTheBootAndLeaveNoPlayer) {
    testing::init_test_logging();
    testing::use_mpv_home("vo=null\nao=null\n");
    BootParams nul_agent;
    // Nine bytes: seven letters, the NUL and the x. The user agent counts as the program's own
    // option, so a bad value ends the boot instead of being skipped with a warning.
    nul_agent.user_agent = std::string("Velinor\0x", 9);
    EXPECT_EQ(boot_player(nul_agent), MPV_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(player_handle(), nullptr);
    // The -4 in the text is the number of MPV_ERROR_INVALID_PARAMETER, the same code that the call
    // returned.
    EXPECT_TRUE(log_contains("apply_boot_options failed: mpv::Error(-4: "));
    // With no player to observe, the call must report failure.
    EXPECT_FALSE(observe_player_properties(platform_abi::kDisplayServerX11));
}

TEST_F(PlayerTest, SetupCapturesTheBackgroundAndSetsItsOwn) {
    boot();
    finish_player_setup();
    // libmpv 0.35's default background is opaque black, "#FF000000".
    EXPECT_EQ(captured_video_background(), 0x000000U);
    // The colour is kept and logged without its alpha byte, so #FF000000 appears as #000000.
    EXPECT_TRUE(log_contains("video bg captured: #000000"));
    EXPECT_TRUE(log_contains("mpv-version mpv "));
    EXPECT_TRUE(log_contains("ffmpeg-version "));
    // Which property holds the colour depends on the libmpv in use: background with a leading
    // alpha byte, or background-color without one. Either form passes.
    ASSERT_TRUE(wait_until([&] {
        const std::string value = property("background");
        return value == "#FF101010" || property("background-color") == "#101010";
    }));
}

TEST_F(PlayerTest, VideoPlaysPausesSeeksAndFinishesOnThePage) {
    // The buffered ranges checked below come from libmpv's cache, so it is forced on here.
    boot({}, "cache=yes\n");
    player_load(LoadRequest{.url = media_url(media().video_with_audio),
                            .video = 1,
                            .audio = 1,
                            .subtitle = 0,
                            .metadata_json = metadata_json("v1", "Movie")});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); })) << page().size();
    // The search matches the start of a text, so the position inside the brackets may be any
    // number.
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeUpdatePosition(") >= 0; }));
    // Two seconds of video, plus the audio encoder's priming samples.
    EXPECT_GE(page_calls.find("window._nativeUpdateDuration(20"), 0) << ::testing::PrintToString(page());
    EXPECT_TRUE(wait_until([&] { return page_calls.find("window._nativeUpdateBufferedRanges([{\"start\":") >= 0; }));
    EXPECT_EQ(playback_snapshot().media_kind, MediaKind::Video);
    // libmpv's own log lines arrive through the bridge with their prefix.
    EXPECT_TRUE(log_contains("cplayer: "));

    set_pause(true);
    // The file starts paused, so a paused text may already be recorded from before playback.
    // Searching from the first playing text finds the one caused by set_pause.
    const int first_playing = page_calls.find("window._nativeEmit('playing')");
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('paused')", first_playing) >= 0; }));
    // Seeks are given in milliseconds: 500 is half a second into the two-second clip, and the page
    // is told the same number.
    player_seek(500);
    // Searches from here on skip the first round of playback, so the later wait for playing can
    // only be met by the resume.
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
    // All five texts were waited for above, so none of these positions is -1, and a strict
    // comparison is enough to prove the order.
    EXPECT_LT(playing, paused);
    EXPECT_LT(paused, seeking);
    EXPECT_LT(seeking, resumed);
    EXPECT_LT(resumed, finished);

    // Video keeps the display awake while playing; the colour follows the item.
    EXPECT_TRUE(hook_calls.contains("sleep 2"));
    // Being first matters: the colour has to be chosen for the new item before any other hook
    // runs.
    EXPECT_EQ(hook_calls.all().front(), "colour video");
    // The colour may change back only after the finished text has reached the page, so the last
    // hook call is polled rather than read once.
    ASSERT_TRUE(wait_until([&] { return hook_calls.all().back() == "colour page"; }));
    EXPECT_EQ(playback_snapshot().playback_state, PlaybackState::Stopped);
}

TEST_F(PlayerTest, AudioItemKeepsOnlyTheSystemAwake) {
    boot();
    player_load(
        LoadRequest{.url = media_url(media().audio_only), .audio = 1, .metadata_json = metadata_json("a", "Audio")});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    // The audio item asks for level 1, where the video above asked for level 2.
    EXPECT_TRUE(hook_calls.contains("sleep 1"));
    EXPECT_EQ(hook_calls.all().front(), "colour page");
}

TEST_F(PlayerTest, TrackChoicesApplyOnceTheFileHasLoaded) {
    boot();
    // Track numbers count from 1 within each kind, and 0 turns the kind off: video 0 reads back as
    // vid no, while audio 2 and subtitle 2 pick the second track of each.
    player_load(LoadRequest{.url = media_url(media().multi_track), .video = 0, .audio = 2, .subtitle = 2});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    // The choices are requests to libmpv, so each property is polled until it takes its value.
    EXPECT_TRUE(property_becomes("vid", "no"));
    EXPECT_TRUE(property_becomes("aid", "2"));
    EXPECT_TRUE(property_becomes("sid", "2"));
}

TEST_F(PlayerTest, ExternalSubtitleIsAddedAndSelected) {
    boot();
    player_load(LoadRequest{.url = media_url(media().multi_track),
                            .video = 1,
                            .audio = 1,
                            .subtitle = 1,
                            .external_subtitle_url = media_url(media().external_subtitle)});
    // The file brings two subtitle tracks, so the external one becomes number 3 and is selected
    // although the request also names subtitle 1.
    ASSERT_TRUE(wait_until([&] { return property("sid") == "3"; }));
    // One video, two audio and two subtitle tracks from the file, plus the external one, make six.
    EXPECT_EQ(property("track-list/count"), "6");
}

TEST_F(PlayerTest, LiveStreamLeavesTheAudioChoiceToLibmpv) {
    boot();
    // In an ordinary load above, video 0 switched the track off. With infinite set, audio 0 must
    // not silence the stream but leave the choice open.
    player_load(LoadRequest{.url = media_url(media().multi_track), .video = 1, .audio = 0, .infinite = true});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    // With automatic selection libmpv picks the first audio track itself.
    EXPECT_TRUE(property_becomes("aid", "1"));
}

TEST_F(PlayerTest, AFileLibmpvCannotOpenEndsInAnErrorWithItsText) {
    boot();
    player_load(LoadRequest{.url = media_url(media().not_media), .metadata_json = "not json"});
    ASSERT_TRUE(wait_until([&] { return page_calls.find("window._nativeEmit('error',") >= 0; }));
    // The wait above makes sure there is a match. Without it the index could be -1, which turns
    // into a huge number in the cast.
    const std::string text = page()[static_cast<std::size_t>(page_calls.find("window._nativeEmit('error',"))];
    EXPECT_EQ(text, R"(window._nativeEmit('error',"unrecognized file format"))");
    // Unreadable metadata counts as "not a video".
    EXPECT_EQ(hook_calls.all().front(), "colour page");
}

TEST_F(PlayerTest, AUrlWithAnInteriorNulIsNotLoaded) {
    boot();
    // The part before the NUL is a playable URL. Passed on as a C string it would end there and
    // the clip would load, so the whole string has to be refused.
    player_load(LoadRequest{.url = media_url(media().video_with_audio) + std::string(1, '\0') + "x"});
    EXPECT_TRUE(log_contains("playerLoad url: interior NUL in JS string; dropping IPC"));
    // The coordinator already knows a load was asked for, and stays there.
    ASSERT_TRUE(wait_until([] { return playback_snapshot().active; }));
    EXPECT_EQ(playback_snapshot().playback_state, PlaybackState::Starting);
    // libmpv handles requests in order: once this later one is done, a load
    // that got through would have been taken up too.
    set_property_double_async("volume", 37);
    ASSERT_TRUE(property_becomes("volume", "37.000000"));
    // Idle with an empty playlist shows that no file was queued, even though the coordinator still
    // waits in Starting.
    EXPECT_EQ(property("idle-active"), "yes");
    EXPECT_EQ(property("playlist-count"), "0");
}

// Counts whole texts that are equal, not prefixes. A start beyond the end is pulled back to the
// end, which gives an empty range and a count of 0 instead of an invalid iterator.
int count_of(const std::vector<std::string>& texts, const std::string& text, std::size_t from = 0) {
    return static_cast<int>(std::count(texts.begin() + static_cast<std::ptrdiff_t>(std::min(from, texts.size())),
                                       texts.end(), text));
}

// This is the text for a refused URL and for playlists with nothing playable. A file that was
// opened but not recognised gives libmpv's own words instead.
constexpr const char* kLoadingFailed = R"(window._nativeEmit('error',"loading failed"))";

TEST_F(PlayerTest, UrlsThatAreNotHttpStreamsNeverReachLibmpv) {
    boot();
    const std::string playing = media_url(media().video_with_audio);
    player_load(LoadRequest{.url = playing, .video = 1, .audio = 1});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    // Pausing keeps the two-second clip from ending during the loop, so the path and playlist
    // checks below still find it loaded.
    set_pause(true);
    ASSERT_TRUE(property_becomes("pause", "yes"));

    // Some of the URLs would make a filter write this file. If it does not exist at the end, no
    // such filter ran.
    const std::filesystem::path written = media().dir / "written-by-a-filter";
    // Each non-empty URL is tried as main, audio and subtitle address and adds 3; an empty one is
    // tried only as the main address and adds 1.
    int refused_loads = 0;
    for (const std::string& url : testing::hostile_stream_urls(written.string())) {
        player_load(LoadRequest{.url = url});
        ++refused_loads;
        if (!url.empty()) {  // no external track is none, not a hostile one
            player_load(LoadRequest{.url = playing, .external_audio_url = url});
            player_load(LoadRequest{.url = playing, .external_subtitle_url = url});
            refused_loads += 2;
        }
        // Adding a track is not a load, so a refusal here is logged but gives the page no error
        // text and is left out of the count.
        player_add_subtitle(url);
        player_add_audio(url);
    }
    // Each refused load ends the way a file libmpv cannot open ends.
    ASSERT_TRUE(wait_until([&] { return count_of(page(), kLoadingFailed) == refused_loads; }))
        << count_of(page(), kLoadingFailed) << " of " << refused_loads;
    // libmpv handles requests in order: once this one is done, every earlier
    // one would have been too. The file that played is still the only one.
    set_property_double_async("volume", 37);
    ASSERT_TRUE(property_becomes("volume", "37.000000"));
    EXPECT_EQ(property("path"), playing);
    EXPECT_EQ(property("playlist-count"), "1");
    // The clip's own video and audio track. One added track that got through would make this 3.
    EXPECT_EQ(property("track-list/count"), "2");
    EXPECT_FALSE(std::filesystem::exists(written));
    // The warning names the scheme, never the URL with its token.
    for (const char* line :
         {"playerLoad url: refused a URL of scheme av; only http and https streams are opened",
          "playerLoad ext audio: refused a URL of scheme fdclose;", "playerLoad ext sub: refused a URL of scheme file;",
          "playerAddSubtitle url: refused a URL of scheme none;", "playerAddAudio url: refused a URL of scheme edl;"}) {
        EXPECT_TRUE(log_contains(line)) << line;
    }

    // A stream URL in any letter case still plays.
    player_load(LoadRequest{.url = "HTTP" + playing.substr(4), .video = 1, .audio = 1});
    const std::size_t from = page().size();
    ASSERT_TRUE(wait_until([&] { return count_of(page(), "window._nativeEmit('playing')", from) == 1; }))
        << ::testing::PrintToString(page());
}

TEST_F(PlayerTest, WhatAStreamOpensInTurnStaysOnHttp) {
    boot();
    // HLS fetches its segments itself.
    player_load(LoadRequest{.url = media_url(media().hls_playlist), .video = 1, .audio = 0});
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('playing')"); }));
    ASSERT_TRUE(wait_until([&] { return page_calls.contains("window._nativeEmit('finished')"); }));

    // A stream that turns out to be a playlist of things other than http(s)
    // streams, and HLS whose segments are local files.
    const std::filesystem::path written = media().dir / "written-by-a-playlist";
    // Each entry names something that must not be opened from a playlist. The first would leave a
    // file behind if its filter ran, which the last check of this test looks for.
    const std::vector<std::string> entries{
        "av://lavfi:sine=d=0.2,ametadata=mode=print:file=" + written.string(),
        "fdclose://3",
        "file://" + media().video_with_audio.string(),
        media().video_with_audio.string(),
        // A network protocol that libmpv would otherwise open from a playlist;
        // as an input it waits for packets without end.
        "rtp://127.0.0.1:9",
    };
    // Written into the media directory because the server offers the files there by name.
    std::ofstream playlist(media().dir / "entries.m3u");
    for (const std::string& entry : entries) {
        playlist << entry << "\n";
    }
    // Closing writes out the buffered text; otherwise the server could hand out an empty or
    // partial playlist. The second file is a temporary object that closes at the end of its
    // statement.
    playlist.close();
    std::ofstream(media().dir / "local-segments.m3u8")
        << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfile://" << (media().dir / "hls0.ts").string()
        << "\n#EXT-X-ENDLIST\n";
    for (const char* name : {"entries.m3u", "local-segments.m3u8"}) {
        // Taken before the load, so the playing text of the HLS run above does not count against
        // this playlist.
        const std::size_t from = page().size();
        // As a video item, "playing" needs a frame on the screen.
        player_load(LoadRequest{
            .url = media_url(name), .video = 1, .audio = 1, .metadata_json = metadata_json("p", "Movie")});
        // One error is not the end, since libmpv may go on to the next entry. Only when it is idle
        // as well has the whole playlist been worked through, and the check for playing then
        // covers every entry.
        ASSERT_TRUE(wait_until([&] {
            return count_of(page(), kLoadingFailed, from) >= 1 && property("idle-active") == "yes";
        })) << name;
        EXPECT_EQ(count_of(page(), "window._nativeEmit('playing')", from), 0)
            << name << ::testing::PrintToString(page());
    }
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(PlayerTest, AFileLoadedWithoutAPendingLoadStaysPaused) {
    boot();
    // Goes straight to libmpv and past player_load, so the coordinator sees a file start that it
    // never asked for.
    command_async({"loadfile", media_url(media().video_with_audio), "replace", "pause=yes"});
    ASSERT_TRUE(wait_until([] { return playback_snapshot().active; }));
    // Until the file is loaded the duration reads as (unavailable). Once it is known, a pause that
    // is still on shows that loading did not resume playback.
    ASSERT_TRUE(wait_until([&] { return property("duration") != "(unavailable)"; }));
    EXPECT_EQ(property("pause"), "yes");
}

TEST_F(PlayerTest, AspectModesSetKeepaspectAndPanscan) {
    boot();
    // Mode names are case-sensitive: Fill is not fill. It and the empty string get the same values
    // as cover, that is, aspect kept and panscan 1.
    const struct {
        const char* mode;
        const char* keepaspect;
        const char* panscan;
    } cases[] = {{"fill", "no", "0.000000"}, {"cover", "yes", "1.000000"}, {"Fill", "yes", "1.000000"}, {"", "yes", "1.000000"}, {"auto", "yes", "0.000000"}};
    for (const auto& c : cases) {
        player_set_aspect_mode(c.mode);
        // The two properties are set by separate requests, so both are checked in one polled
        // condition rather than one after the other.
        ASSERT_TRUE(wait_until([&] { return property("keepaspect") == c.keepaspect && property("panscan") == c.panscan; }))
            << c.mode;
    }
}

TEST_F(PlayerTest, PropertyCommandsReachLibmpv) {
    boot();
    player_set_volume(40);
    player_set_muted(true);
    // Speed is given in thousandths, so 1500 reads back as 1.5. Volume and the delays pass through
    // unscaled, the delays in seconds and with their sign.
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
    // The quit is sent to libmpv itself, so the hook can be reached only through the player's own
    // shutdown event.
    command_async({"quit"});
    ASSERT_TRUE(wait_until([&] { return hook_calls.contains("shutdown"); }));
}

TEST_F(PlayerTest, DemuxersComeFromThePlayer) {
    EXPECT_TRUE(query_demuxers().empty());  // no player yet
    boot();
    const std::vector<std::string> demuxers = query_demuxers();
    EXPECT_GT(demuxers.size(), 100U);
    // A demuxer with several names is one entry with a comma inside, so the search is for the
    // whole string.
    EXPECT_NE(std::find(demuxers.begin(), demuxers.end(), "matroska,webm"), demuxers.end());
    const std::string profile = build_device_profile(collect_decoders(), demuxers, false);
    // The profile uses its own container list for this demuxer, with mkv added between the two
    // names libmpv reports.
    EXPECT_NE(profile.find("matroska,mkv,webm"), std::string::npos);
}

}  // namespace
}  // namespace crv::mpv
