/*
 * Turns lists of decoders and demuxers into the JSON text that tells a media server what can be
 * played as it is and what it should transcode to. Decoder names are split by media class, then
 * used in two ways: joined in full for direct play, and filtered through the preference tables for
 * transcoding targets. Container and subtitle names also pass through an alias step, so one format
 * can appear under two names. The code works on its arguments and local values alone, and object
 * keys keep the order in which they are written.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "mpv/capabilities.h"

namespace crv::mpv {

namespace {

using Json = nlohmann::ordered_json;
using Alias = std::pair<std::string_view, std::string_view>;

// The server knows some formats by a shorter name; both are announced.
constexpr std::array<Alias, 3> kContainerAliases{{
    {"matroska", "mkv"},
    {"mpegts", "ts"},
    {"mpegvideo", "mpeg"},
}};

// Aliases work in one direction: subrip also announces srt, but a list holding only srt does not
// gain subrip.
constexpr std::array<Alias, 6> kSubtitleAliases{{
    {"subrip", "srt"},
    {"ass", "ssa"},
    {"hdmv_pgs_subtitle", "PGSSUB"},
    {"dvd_subtitle", "DVDSUB"},
    {"dvb_subtitle", "DVBSUB"},
    {"dvb_teletext", "DVBTXT"},
}};

// Transcoding targets in order of preference.
constexpr std::array<std::string_view, 4> kVideoTargets{"h264", "hevc", "av1", "vp9"};
constexpr std::array<std::string_view, 8> kAudioTargets{"opus", "aac", "eac3", "ac3", "flac", "mp3", "dts", "truehd"};
// Narrower than kAudioTargets and used for the ts entry: opus, flac, dts and truehd are left out
// even when they can be decoded.
constexpr std::array<std::string_view, 4> kMpegTsAudioTargets{"aac", "eac3", "ac3", "mp3"};

// Keeps the first position of a name, so one that was already added as an alias is not listed
// twice.
void append_once(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.emplace_back(name);
    }
}

// Splits entries at commas and adds each alias right after its name.
std::vector<std::string> expand_aliases(std::span<const std::string> entries, std::span<const Alias> aliases) {
    std::vector<std::string> names;
    for (std::string_view entry : entries) {
        // One entry may hold several names: "matroska,webm" yields matroska, mkv, webm. Empty
        // pieces, as after a trailing comma, are skipped, and the pass that finds no comma handles
        // the last piece before the loop ends.
        while (true) {
            const std::size_t comma = entry.find(',');
            const std::string_view piece = entry.substr(0, comma);
            if (!piece.empty()) {
                append_once(names, piece);
                for (const auto& [from, added] : aliases) {
                    if (piece == from) {
                        append_once(names, added);
                    }
                }
            }
            if (comma == std::string_view::npos) {
                break;
            }
            entry.remove_prefix(comma + 1);
        }
    }
    return names;
}

// The order comes from the table, not from the names: vp9 followed by h264 gives h264, vp9 with
// kVideoTargets. Names outside the table are dropped.
std::vector<std::string> preferred(std::span<const std::string_view> table, std::span<const std::string> names) {
    std::vector<std::string> result;
    for (const std::string_view candidate : table) {
        if (std::find(names.begin(), names.end(), candidate) != names.end()) {
            result.emplace_back(candidate);
        }
    }
    return result;
}

std::string join(std::span<const std::string> names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
    }
    return joined;
}

std::vector<std::string> names_of(std::span<const DecoderEntry> decoders, MediaClass media_class) {
    std::vector<std::string> names;
    for (const DecoderEntry& decoder : decoders) {
        if (decoder.media_class == media_class) {
            names.push_back(decoder.name);
        }
    }
    return names;
}

Json transcoding_video(std::string_view container, const std::string& audio, const std::string& video) {
    Json profile;
    profile["Container"] = container;
    profile["Type"] = "Video";
    profile["Protocol"] = "hls";
    profile["AudioCodec"] = audio;
    profile["VideoCodec"] = video;
    profile["MaxAudioChannels"] = "6";
    return profile;
}

}  // namespace

std::string build_device_profile(std::span<const DecoderEntry> decoders, std::span<const std::string> demuxers,
                                 bool force_transcoding) {
    const std::vector<std::string> video_names = names_of(decoders, MediaClass::Video);
    const std::vector<std::string> audio_names = names_of(decoders, MediaClass::Audio);
    const std::vector<std::string> subtitle_names = names_of(decoders, MediaClass::Subtitle);

    // Forced transcoding empties only the direct play codec lists; the transcoding targets below
    // still follow the real decoders.
    const std::string video_codecs = force_transcoding ? std::string() : join(video_names);
    const std::string audio_codecs = force_transcoding ? std::string() : join(audio_names);
    const std::string containers = join(expand_aliases(demuxers, kContainerAliases));
    const std::vector<std::string> subtitle_formats = expand_aliases(subtitle_names, kSubtitleAliases);
    const std::string video_targets = join(preferred(kVideoTargets, video_names));
    const std::string audio_targets = join(preferred(kAudioTargets, audio_names));
    const std::string mpegts_audio_targets = join(preferred(kMpegTsAudioTargets, audio_names));

    Json direct_play = Json::array();
    // Without a decoder of the class the entry is dropped, but forced transcoding keeps it with
    // empty codec strings.
    if (!video_codecs.empty() || force_transcoding) {
        direct_play.push_back(
            {{"Container", containers}, {"Type", "Video"}, {"VideoCodec", video_codecs}, {"AudioCodec", audio_codecs}});
    }
    if (!audio_codecs.empty() || force_transcoding) {
        direct_play.push_back({{"Container", containers}, {"Type", "Audio"}, {"AudioCodec", audio_codecs}});
    }
    direct_play.push_back({{"Type", "Photo"}});

    Json transcoding = Json::array();
    transcoding.push_back({{"Type", "Audio"}});
    // Forced transcoding leaves ts as the single video target; otherwise mp4 comes first, with the
    // wider audio list.
    if (!force_transcoding) {
        transcoding.push_back(transcoding_video("mp4", audio_targets, video_targets));
    }
    transcoding.push_back(transcoding_video("ts", mpegts_audio_targets, video_targets));
    transcoding.push_back({{"Container", "jpeg"}, {"Type", "Photo"}});

    Json subtitles = Json::array();
    // Each name gets two entries, so a subrip decoder alone yields four: subrip and srt, each
    // embedded and external.
    for (const std::string& format : subtitle_formats) {
        subtitles.push_back({{"Format", format}, {"Method", "Embed"}});
        subtitles.push_back({{"Format", format}, {"Method", "External"}});
    }

    Json profile;
    profile["Name"] = "Velinor Desktop";
    profile["MaxStaticBitrate"] = 1000000000;
    profile["MusicStreamingTranscodingBitrate"] = 1280000;
    profile["TimelineOffsetSeconds"] = 5;
    profile["DirectPlayProfiles"] = std::move(direct_play);
    profile["TranscodingProfiles"] = std::move(transcoding);
    profile["SubtitleProfiles"] = std::move(subtitles);
    // An explicit array is needed here: a default-constructed Json value would be written as null
    // instead of [].
    profile["ResponseProfiles"] = Json::array();
    profile["ContainerProfiles"] = Json::array();
    profile["CodecProfiles"] = Json::array();
    try {
        return profile.dump();
    } catch (const Json::exception&) {
        // Names that are not valid UTF-8 cannot be serialised.
        return {};
    }
}

}  // namespace crv::mpv
