/*
 * Builds the sample media on the first media() call and hands out the same paths from then on.
 * make_media() writes the subtitles and the non-media text itself, then runs ffmpeg, which reads
 * two of those subtitles. use_mpv_home() puts its directories under the media directory, so it
 * triggers the build too.
 */
#include "media_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::mpv::testing {

namespace fs = std::filesystem;

namespace {

// -nostdin keeps ffmpeg from consuming the test's input, and -y makes it overwrite instead of
// asking. A non-zero status, also when ffmpeg is not installed, ends the process.
void run_ffmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -nostdin -v error -y " + arguments;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "media fixture: ffmpeg failed: %s\n", command.c_str());
        std::abort();
    }
}

void write_file(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so ffmpeg later finds the full
    // text.
    std::ofstream(path) << text;
}

Media make_media() {
    static const crv::testing::TempDir dir;  // removed when the test binary exits
    Media m;
    m.dir = crv::testing::native_path(dir.path());
    m.video_with_audio = m.dir / "av.mkv";
    m.audio_only = m.dir / "audio.ogg";
    m.multi_track = m.dir / "multi.mkv";
    m.external_subtitle = m.dir / "external.srt";
    m.not_media = m.dir / "not-media.mkv";
    m.hls_playlist = m.dir / "hls.m3u8";

    const fs::path sub_a = m.dir / "a.srt";
    const fs::path sub_b = m.dir / "b.srt";
    write_file(sub_a, "1\n00:00:00,000 --> 00:00:02,000\nfirst\n");
    write_file(sub_b, "1\n00:00:00,000 --> 00:00:02,000\nsecond\n");
    write_file(m.external_subtitle, "1\n00:00:00,000 --> 00:00:02,000\nexternal\n");
    write_file(m.not_media, std::string(4096, 'x'));

    const std::string video = "-f lavfi -i testsrc=size=64x48:rate=25:duration=2 ";
    const std::string tone = "-f lavfi -i sine=frequency=440:duration=2 ";
    run_ffmpeg(video + tone + "-c:v libx264 -preset ultrafast -g 5 -c:a aac " + m.video_with_audio.string());
    run_ffmpeg(tone + "-c:a libopus " + m.audio_only.string());
    // Inputs 0 to 4 are the video, two tones and two subtitles. Without -map, ffmpeg would pick
    // just one stream of each type.
    run_ffmpeg(video + tone + "-f lavfi -i sine=frequency=880:duration=2 -i " + sub_a.string() + " -i " +
               sub_b.string() +
               " -map 0 -map 1 -map 2 -map 3 -map 4 -c:v libx264 -preset ultrafast -g 5 -c:a aac -c:s srt " +
               m.multi_track.string());
    // A keyframe at least every 25 frames, one second here, lets HLS cut at its 1 s target; list
    // size 0 keeps all segments in the playlist.
    run_ffmpeg(video + "-c:v libx264 -preset ultrafast -g 25 -f hls -hls_time 1 -hls_list_size 0 "
                       "-hls_segment_filename " +
               (m.dir / "hls%d.ts").string() + " " + m.hls_playlist.string());
    return m;
}

}  // namespace

const Media& media() {
    static const Media generated = make_media();
    return generated;
}

void use_mpv_home(const std::string& conf) {
    static int counter = 0;
    // The counter gives each call a new directory, so an earlier mpv.conf stays as it was.
    const fs::path home = media().dir / ("mpv-home-" + std::to_string(counter++));
    fs::create_directories(home);
    write_file(home / "mpv.conf", conf);
    crv::testing::put_environment_variable("MPV_HOME", home.string());
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace crv::mpv::testing
