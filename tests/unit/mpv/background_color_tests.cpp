/*
 * Runs a table of colour texts through parse_background_color and checks the packed 0xRRGGBB
 * result; malformed text must give 0, the same value as black.
 */
#include <gtest/gtest.h>

#include "mpv/setup.h"

namespace crv::mpv {
namespace {

TEST(ParseBackgroundColor, HexAndComponentForms) {
    const struct {
        const char* text;
        // Components are clamped to 0..1, scaled by 255 and rounded: 2/-1/0.5 gives ff, 00 and
        // 127.5 rounded up to 80.
        std::uint32_t rgb;
    } cases[] = {
        {"#123456", 0x123456},
        {"#FF123456", 0x123456},
        {"#abcDEF", 0xabcdef},
        {"#FF000000", 0x000000},
        {"#12345", 0},
        {"#1234567", 0},
        {"#123456789", 0},
        {"#12345g", 0},
        {"0.5/0.5/0.5", 0x808080},
        {"1", 0xffffff},
        {"1/1", 0xffffff},
        {"0.2/0.4/0.6/1", 0x336699},
        {"2/-1/0.5", 0xff0080},
        {"0.5/x/0.5", 0},
        {"0.1/0.2/0.3/0.4/0.5", 0},
        {"", 0},
        {"black", 0},
        {"0.5", 0x808080},
        {"1/", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_background_color(c.text), c.rgb) << c.text;
    }
}

}  // namespace
}  // namespace crv::mpv
