// Short media files made with ffmpeg once per test binary, in a temp dir, and
// a libmpv home whose mpv.conf sends video and audio nowhere.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace crv::mpv::testing {

struct Media {
    std::filesystem::path dir;
    std::filesystem::path video_with_audio;   // 2 s, 64x48, h264 + aac
    std::filesystem::path audio_only;         // 2 s, opus
    std::filesystem::path multi_track;        // video, two audio, two subtitle tracks
    std::filesystem::path external_subtitle;  // srt
    std::filesystem::path not_media;          // text that no demuxer accepts
    std::filesystem::path hls_playlist;       // HLS of the video, its segments beside it
};

// Generated on first use; aborts the test binary when ffmpeg fails.
const Media& media();

// Points MPV_HOME at a directory with an mpv.conf holding `conf`.
void use_mpv_home(const std::string& conf);

// Waits until `done` holds, checking every few milliseconds; false after `limit`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace crv::mpv::testing
