#include <gtest/gtest.h>

#include <cmath>

#include "mpv/load.h"
#include "mpv/text.h"

namespace crv::mpv {
namespace {

TEST(TrackText, ZeroMeansNoTrackOtherwiseDecimal) {
    EXPECT_EQ(track_text(0), "no");
    EXPECT_EQ(track_text(-1), "-1");
    EXPECT_EQ(track_text(3), "3");
    EXPECT_EQ(track_text(-2147483648LL), "-2147483648");
}

TEST(NumberText, ShortestRoundTripWithoutExponentOrTrailingZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},
        {10.0, "10"},
        {0.0, "0"},
        {-0.0, "0"},
        {-0.25, "-0.25"},
        {1.501, "1.501"},
        {90.5, "90.5"},
        {0.1, "0.1"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << c.value;
        EXPECT_EQ(std::stod(number_text(c.value)), c.value == 0 ? 0.0 : c.value);
    }
}

TEST(LoadOptions, StartPausedAndAutomaticAudioOnlyWhenAsked) {
    EXPECT_EQ(load_options(90.5, false), "start=90.5,pause=yes");
    EXPECT_EQ(load_options(0, false), "start=0,pause=yes");
    EXPECT_EQ(load_options(12, true), "start=12,pause=yes,track-auto-selection=yes");
}

}  // namespace
}  // namespace crv::mpv
