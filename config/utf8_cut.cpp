#include "config/utf8_cut.h"

namespace crv::config {

namespace {
bool is_continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}
}  // namespace

std::string cut_utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return std::string(text);
    }
    // Byte `cut` is the first one left out; if it continues a character, that
    // character started earlier and must go too. A character has at most three
    // continuation bytes, so malformed input cannot make this walk far.
    std::size_t cut = max_bytes;
    for (int step = 0; step < 3 && cut > 0 && is_continuation_byte(text[cut]); ++step) {
        --cut;
    }
    if (is_continuation_byte(text[cut])) {
        cut = max_bytes;
    }
    return std::string(text.substr(0, cut));
}

}  // namespace crv::config
