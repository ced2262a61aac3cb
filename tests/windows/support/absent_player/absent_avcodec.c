/* Stands in for libavcodec's DLL in the Windows tests (see absent_libmpv.c):
 * it knows no decoders. */
#include <libavcodec/avcodec.h>

#include <stddef.h>

const AVCodec* av_codec_iterate(void** opaque) { (void)opaque; return NULL; }
int av_codec_is_decoder(const AVCodec* codec) { (void)codec; return 0; }
const char* avcodec_get_name(enum AVCodecID id) { (void)id; return "none"; }
