/*
 * Checks how one key and one optional text from the settings page change a Settings record. Each
 * row of the first table runs apply_page_value on a fresh record and compares both the returned
 * PageUpdate and the whole record, so an update that is turned down but still touches a field
 * fails. The second table calls normalize_device_name on its own and covers tabs, line breaks and
 * cuts inside a character, which the page rows leave out.
 */
#include "config/page_update.h"

#include <gtest/gtest.h>

#include <functional>

namespace crv::config {
namespace {

// Matching is exact and case-sensitive. Null is a valid value for windowDecorations, where it
// means NotSet, while empty text is refused there; hwdec and logLevel are the reverse. The null
// check comes before the key lookup: userWebClient gives NullValue for null but UnknownKey for
// "x".
TEST(ApplyPageValue, EachKeyFollowsItsRule) {
    struct Case {
        const char* key;
        // nullopt stands for a null from the page, which is not the same as empty text.
        std::optional<std::string> value;
        PageUpdate outcome;
        std::function<void(Settings&)> expect;  // applied to the starting record
    };
    // Goes with each outcome other than Applied: the record must come out exactly as it went in.
    const auto unchanged = [](Settings&) {};
    // One byte over the longest input taken. The row with 256 bytes is accepted and then cut to
    // 64, so the input limit and the stored length are two separate rules.
    const std::string long_name(257, 'n');
    const Case cases[] = {
        {"windowDecorations", "serverThemed", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::ServerThemed; }},
        {"windowDecorations", "server", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::Server; }},
        {"windowDecorations", "csd", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::Csd; }},
        {"windowDecorations", std::nullopt, PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::NotSet; }},
        {"windowDecorations", "Server", PageUpdate::Refused, unchanged},
        {"windowDecorations", "", PageUpdate::Refused, unchanged},
        // Lists: the page's choices, or empty for the default.
        {"hwdec", "vulkan", PageUpdate::Applied, [](Settings& s) { s.hwdec = "vulkan"; }},
        {"hwdec", "", PageUpdate::Applied, [](Settings& s) { s.hwdec = ""; }},
        {"hwdec", "not-a-mode", PageUpdate::Refused, unchanged},
        {"hwdec", "AUTO", PageUpdate::Refused, unchanged},
        {"hwdec", "auto\n", PageUpdate::Refused, unchanged},
        {"hwdec", std::string("auto\0x", 6), PageUpdate::Refused, unchanged},
        {"logLevel", "", PageUpdate::Applied, [](Settings& s) { s.log_level = ""; }},
        {"logLevel", "verbose", PageUpdate::Applied, [](Settings& s) { s.log_level = "verbose"; }},
        {"logLevel", "error", PageUpdate::Applied, [](Settings& s) { s.log_level = "error"; }},
        {"logLevel", "off", PageUpdate::Refused, unchanged},
        {"logLevel", "debug,mpv=trace", PageUpdate::Refused, unchanged},
        {"audioChannels", "7.1", PageUpdate::Applied, [](Settings& s) { s.audio_channels = "7.1"; }},
        {"audioChannels", "bogus", PageUpdate::Refused, unchanged},
        {"audioChannels", "5.1,7.1", PageUpdate::Refused, unchanged},
        // Passthrough: known codecs, spaces around them dropped.
        {"audioPassthrough", "ac3,dts", PageUpdate::Applied, [](Settings& s) { s.audio_passthrough = "ac3,dts"; }},
        {"audioPassthrough", " ac3 , eac3,dts-hd,truehd ", PageUpdate::Applied,
         [](Settings& s) { s.audio_passthrough = "ac3,eac3,dts-hd,truehd"; }},
        {"audioPassthrough", "  ", PageUpdate::Applied, [](Settings& s) { s.audio_passthrough = ""; }},
        {"audioPassthrough", "ac3,,dts", PageUpdate::Refused, unchanged},
        {"audioPassthrough", "ac3,mp3", PageUpdate::Refused, unchanged},
        {"audioPassthrough", "AC3", PageUpdate::Refused, unchanged},
        {"audioPassthrough", "[\"ac3\"]", PageUpdate::Refused, unchanged},
        // Flags: "true" or "false" only.
        {"audioExclusive", "true", PageUpdate::Applied, [](Settings& s) { s.audio_exclusive = true; }},
        {"forceTranscoding", "true", PageUpdate::Applied, [](Settings& s) { s.force_transcoding = true; }},
        {"hideScrollbar", "false", PageUpdate::Applied, [](Settings& s) { s.hide_scrollbar = false; }},
        {"hideScrollbar", "TRUE", PageUpdate::Refused, unchanged},
        {"hideScrollbar", "1", PageUpdate::Refused, unchanged},
        // Device names: whitespace normalized, no control characters, no more
        // than the page's field can hold.
        {"deviceName", "  Living   room ", PageUpdate::Applied, [](Settings& s) { s.device_name = "Living room"; }},
        {"deviceName", "Caf\u00e9 \u2603", PageUpdate::Applied,
         [](Settings& s) { s.device_name = "Caf\u00e9 \u2603"; }},
        {"deviceName", std::string(256, 'n'), PageUpdate::Applied,
         [](Settings& s) { s.device_name = std::string(64, 'n'); }},
        {"deviceName", long_name, PageUpdate::Refused, unchanged},
        {"deviceName", std::string("a\0b", 3), PageUpdate::Refused, unchanged},
        {"deviceName", "bell\a", PageUpdate::Refused, unchanged},
        {"deviceName", "del\x7f", PageUpdate::Refused, unchanged},
        {"deviceName", "c1\u0085", PageUpdate::Refused, unchanged},
        {"deviceName", "esc\x1b[31m", PageUpdate::Refused, unchanged},
        {"hwdec", std::nullopt, PageUpdate::NullValue, unchanged},
        {"deviceName", std::nullopt, PageUpdate::NullValue, unchanged},
        {"userWebClient", std::nullopt, PageUpdate::NullValue, unchanged},
        {"userWebClient", "x", PageUpdate::UnknownKey, unchanged},
        {"serverUrl", "http://evil", PageUpdate::UnknownKey, unchanged},
        {"transparentTitlebar", "false", PageUpdate::UnknownKey, unchanged},
        {"HWDEC", "auto", PageUpdate::UnknownKey, unchanged},
    };
    for (const Case& c : cases) {
        // Cut to 40 bytes so that the 256 and 257 byte names do not flood a failure message.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.value_or("null").substr(0, 40));
        // Start from non-default values so that every change is visible.
        Settings record;
        // The rows with empty text for hwdec and logLevel must clear these two values, and the
        // null row for windowDecorations must turn Csd into NotSet.
        record.hwdec = "auto";
        record.log_level = "debug";
        record.device_name = "old";
        record.window_decorations = WindowDecorations::Csd;
        // Copied only after the starting values are set, so a row's lambda names just the field it
        // changes.
        Settings expected = record;
        c.expect(expected);
        EXPECT_EQ(apply_page_value(record, c.key, c.value), c.outcome);
        // Comparing the whole record also catches a value stored in the wrong field.
        EXPECT_EQ(record, expected);
    }
}

TEST(NormalizeDeviceName, CollapsesWhitespaceTrimsAndCuts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"  two   words ", "two words"},
        {"\t\n\v\f\r a \r\n b", "a b"},
        {"trailing  ", "trailing"},
        {"   ", ""},
        {"", ""},
        {"keep\u00a0nbsp", "keep\u00a0nbsp"},  // only ASCII whitespace collapses
        {std::string(64, 'x') + "\u00e9", std::string(64, 'x')},
        {std::string(63, 'x') + "\u00e9", std::string(63, 'x')},
        {"   " + std::string(64, 'y') + "   ", std::string(64, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(normalize_device_name(c.text), c.expected);
    }
}

}  // namespace
}  // namespace crv::config
