/*
 * Checks the JSON device profile that build_device_profile makes from a decoder list, demuxer
 * names and a flag that forces transcoding. One test compares the full text, while the others
 * parse it and look at single sections, so member order does not matter to them. Decoder order
 * carries through to the codec lists, which is why the inputs are hand-written lists. The last
 * test feeds in the decoders that the linked libavcodec really offers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "mpv/capabilities.h"

namespace crv::mpv {
namespace {

using V = MediaClass;

// Keeps the order and any duplicates of the list, since the tests below depend on both.
std::vector<DecoderEntry> decoders(std::vector<std::pair<std::string, MediaClass>> list) {
    std::vector<DecoderEntry> result;
    for (auto& [name, media_class] : list) {
        result.push_back({name, media_class});
    }
    return result;
}

// The comparison is byte for byte, so a reordered member or a number written in place of a string,
// such as the "6" for MaxAudioChannels, fails it. The codec lists differ by target: the mp4
// transcoding entry puts opus first, the ts entry leaves it out, and direct play keeps the decoder
// order. The subrip decoder also yields srt, and each subtitle format appears once as Embed and
// once as External.
TEST(DeviceProfile, ExactJson) {
    const auto decoder_list = decoders({{"h264", V::Video},
                                        {"vp9", V::Video},
                                        {"aac", V::Audio},
                                        {"mp3", V::Audio},
                                        {"opus", V::Audio},
                                        {"subrip", V::Subtitle},
                                        {"ass", V::Subtitle},
                                        {"ssa", V::Subtitle}});
    // One entry may hold several comma-separated names. Aliases are added right after their name:
    // matroska brings mkv, and mpegts brings ts.
    const std::vector<std::string> demuxers{"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "mpegts"};
    EXPECT_EQ(
        build_device_profile(decoder_list, demuxers, false),
        R"({"Name":"Velinor Desktop","MaxStaticBitrate":1000000000,"MusicStreamingTranscodingBitrate":1280000,)"
        R"("TimelineOffsetSeconds":5,"DirectPlayProfiles":[)"
        R"({"Container":"mov,mp4,m4a,3gp,3g2,mj2,matroska,mkv,webm,mpegts,ts","Type":"Video","VideoCodec":"h264,vp9","AudioCodec":"aac,mp3,opus"},)"
        R"({"Container":"mov,mp4,m4a,3gp,3g2,mj2,matroska,mkv,webm,mpegts,ts","Type":"Audio","AudioCodec":"aac,mp3,opus"},)"
        R"({"Type":"Photo"}],"TranscodingProfiles":[{"Type":"Audio"},)"
        R"({"Container":"mp4","Type":"Video","Protocol":"hls","AudioCodec":"opus,aac,mp3","VideoCodec":"h264,vp9","MaxAudioChannels":"6"},)"
        R"({"Container":"ts","Type":"Video","Protocol":"hls","AudioCodec":"aac,mp3","VideoCodec":"h264,vp9","MaxAudioChannels":"6"},)"
        R"({"Container":"jpeg","Type":"Photo"}],"SubtitleProfiles":[)"
        R"({"Format":"subrip","Method":"Embed"},{"Format":"subrip","Method":"External"},)"
        R"({"Format":"srt","Method":"Embed"},{"Format":"srt","Method":"External"},)"
        R"({"Format":"ass","Method":"Embed"},{"Format":"ass","Method":"External"},)"
        R"({"Format":"ssa","Method":"Embed"},{"Format":"ssa","Method":"External"}],)"
        R"("ResponseProfiles":[],"ContainerProfiles":[],"CodecProfiles":[]})");
}

// Forcing transcoding blanks the direct-play containers and codecs but keeps the entries
// themselves.
TEST(DeviceProfile, ForcedTranscodingKeepsEmptyDirectPlayAndDropsMp4) {
    const auto profile = nlohmann::json::parse(
        build_device_profile(decoders({{"hevc", V::Video}, {"aac", V::Audio}}), std::vector<std::string>{}, true));
    EXPECT_EQ(profile["DirectPlayProfiles"],
              nlohmann::json::parse(R"([{"Container":"","Type":"Video","VideoCodec":"","AudioCodec":""},)"
                                    R"({"Container":"","Type":"Audio","AudioCodec":""},{"Type":"Photo"}])"));
    // Audio, ts and jpeg remain. An assertion rather than an expectation, because the lines below
    // index into this array. With mp4 gone, ts moves up to index 1.
    ASSERT_EQ(profile["TranscodingProfiles"].size(), 3U);
    EXPECT_EQ(profile["TranscodingProfiles"][1]["Container"], "ts");
    EXPECT_EQ(profile["TranscodingProfiles"][1]["VideoCodec"], "hevc");
}

TEST(DeviceProfile, MissingClassesAndPreferences) {
    // Without audio decoders the audio direct-play profile is left out.
    auto profile = nlohmann::json::parse(build_device_profile(
        decoders({{"h264", V::Video}, {"av1", V::Video}, {"vp9", V::Video}, {"h264", V::Video}}),
        std::vector<std::string>{}, false));
    ASSERT_EQ(profile["DirectPlayProfiles"].size(), 2U);
    EXPECT_EQ(profile["DirectPlayProfiles"][0]["Type"], "Video");
    // Direct play repeats the duplicate h264 as given, while the transcoding list names each codec
    // once.
    EXPECT_EQ(profile["DirectPlayProfiles"][0]["VideoCodec"], "h264,av1,vp9,h264");
    EXPECT_EQ(profile["TranscodingProfiles"][1]["VideoCodec"], "h264,av1,vp9");
    // A missing audio decoder empties the codec text here but does not remove the transcoding
    // entry.
    EXPECT_EQ(profile["TranscodingProfiles"][1]["AudioCodec"], "");
    EXPECT_EQ(profile["SubtitleProfiles"], nlohmann::json::array());

    // No decoders at all: only the photo profile plays directly.
    profile = nlohmann::json::parse(build_device_profile({}, std::vector<std::string>{",,matroska,"}, false));
    // A known demuxer alone brings no video or audio entry, and the blank names around matroska do
    // no harm.
    EXPECT_EQ(profile["DirectPlayProfiles"], nlohmann::json::parse(R"([{"Type":"Photo"}])"));
}

// Each of the first four decoders adds its alias after itself, which makes eight formats. The
// fifth, PGSSUB, is already present as the alias of hdmv_pgs_subtitle and adds nothing.
TEST(DeviceProfile, SubtitleAliasesAppearOnce) {
    const auto profile = nlohmann::json::parse(build_device_profile(
        decoders({{"hdmv_pgs_subtitle", V::Subtitle}, {"dvd_subtitle", V::Subtitle}, {"dvb_subtitle", V::Subtitle}, {"dvb_teletext", V::Subtitle}, {"PGSSUB", V::Subtitle}}),
        std::vector<std::string>{}, false));
    std::vector<std::string> formats;
    for (const auto& entry : profile["SubtitleProfiles"]) {
        // Each format is also listed as External, so counting one method keeps it from appearing
        // twice.
        if (entry["Method"] == "Embed") {
            formats.push_back(entry["Format"]);
        }
    }
    EXPECT_EQ(formats, (std::vector<std::string>{"hdmv_pgs_subtitle", "PGSSUB", "dvd_subtitle", "DVDSUB",
                                                 "dvb_subtitle", "DVBSUB", "dvb_teletext", "DVBTXT"}));
}

// Needs a libavcodec built with the h264, aac and subrip decoders.
TEST(DeviceProfile, RealDecodersFromLibavcodec) {
    const std::vector<DecoderEntry> real = collect_decoders();
    const auto has = [&](const char* name, MediaClass media_class) {
        return std::any_of(real.begin(), real.end(),
                           [&](const DecoderEntry& d) { return d.name == name && d.media_class == media_class; });
    };
    EXPECT_TRUE(has("h264", V::Video));
    EXPECT_TRUE(has("aac", V::Audio));
    EXPECT_TRUE(has("subrip", V::Subtitle));
    std::vector<std::string> names;
    for (const DecoderEntry& decoder : real) {
        EXPECT_FALSE(decoder.name.empty());
        names.push_back(decoder.name);
    }
    // adjacent_find compares neighbours only, so equal names have to be brought together first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "one name per codec";
    EXPECT_FALSE(build_device_profile(real, std::vector<std::string>{}, false).empty());
}

}  // namespace
}  // namespace crv::mpv
