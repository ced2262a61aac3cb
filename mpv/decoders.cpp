/*
 * Walks libavcodec's registered codecs, keeps video, audio and subtitle decoders, and records each
 * codec id once with its media class and a UTF-8 repaired name.
 */
#include <unordered_set>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "base/utf8.h"
#include "mpv/capabilities.h"

namespace crv::mpv {

std::vector<DecoderEntry> collect_decoders() {
    std::vector<DecoderEntry> decoders;
    std::unordered_set<int> seen_ids;
    void* state = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&state)) {
        if (av_codec_is_decoder(codec) == 0) {
            continue;
        }
        MediaClass media_class{};
        switch (codec->type) {
            case AVMEDIA_TYPE_VIDEO:
                media_class = MediaClass::Video;
                break;
            case AVMEDIA_TYPE_AUDIO:
                media_class = MediaClass::Audio;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                media_class = MediaClass::Subtitle;
                break;
            default:
                // Continues the while loop, not the switch: other media types are skipped before
                // their id is marked as seen.
                continue;
        }
        // Several decoders may serve one codec; the first one speaks for it.
        if (!seen_ids.insert(static_cast<int>(codec->id)).second) {
            continue;
        }
        // Asks for the codec's name rather than the decoder's, so a decoder called "libdav1d" is
        // listed as "av1".
        const char* name = avcodec_get_name(codec->id);
        if (name == nullptr || *name == '\0') {
            continue;
        }
        decoders.push_back(DecoderEntry{repair_utf8(name), media_class});
    }
    return decoders;
}

}  // namespace crv::mpv
