// The device profile: what the local playback stack can decode and demux,
// told to the server so it can choose between direct play and transcoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace crv::mpv {

enum class MediaClass : std::uint8_t {
    Video = 0,
    Audio = 1,
    Subtitle = 2
};

struct DecoderEntry {
    std::string name;
    MediaClass media_class = MediaClass::Video;
};

// libavcodec's decoders, one per codec id, in libavcodec's order.
std::vector<DecoderEntry> collect_decoders();

// libmpv's demuxer list ("demuxer-lavf-list"); empty without a player.
std::vector<std::string> query_demuxers();

// The profile as compact JSON (empty if it cannot be serialised).
std::string build_device_profile(std::span<const DecoderEntry> decoders, std::span<const std::string> demuxers,
                                 bool force_transcoding);

}  // namespace crv::mpv
