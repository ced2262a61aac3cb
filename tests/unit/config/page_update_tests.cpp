#include "config/page_update.h"

#include <gtest/gtest.h>

#include <functional>

namespace crv::config {
namespace {

TEST(ApplyPageValue, EachKeyFollowsItsRule) {
    struct Case {
        const char* key;
        std::optional<std::string> value;
        PageUpdate outcome;
        std::function<void(Settings&)> expect;  // applied to the starting record
    };
    const Case cases[] = {
        {"windowDecorations", "serverThemed", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::ServerThemed; }},
        {"windowDecorations", "server", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::Server; }},
        {"windowDecorations", "csd", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::Csd; }},
        {"windowDecorations", "Server", PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::NotSet; }},
        {"windowDecorations", std::nullopt, PageUpdate::Applied,
         [](Settings& s) { s.window_decorations = WindowDecorations::NotSet; }},
        {"hwdec", "not-a-mode", PageUpdate::Applied, [](Settings& s) { s.hwdec = "not-a-mode"; }},
        {"logLevel", "", PageUpdate::Applied, [](Settings& s) { s.log_level = ""; }},
        {"audioChannels", "7.1", PageUpdate::Applied, [](Settings& s) { s.audio_channels = "7.1"; }},
        {"audioPassthrough", "ac3,dts", PageUpdate::Applied, [](Settings& s) { s.audio_passthrough = "ac3,dts"; }},
        {"audioExclusive", "true", PageUpdate::Applied, [](Settings& s) { s.audio_exclusive = true; }},
        {"forceTranscoding", "true", PageUpdate::Applied, [](Settings& s) { s.force_transcoding = true; }},
        {"hideScrollbar", "TRUE", PageUpdate::Applied, [](Settings& s) { s.hide_scrollbar = false; }},
        {"hideScrollbar", "1", PageUpdate::Applied, [](Settings& s) { s.hide_scrollbar = false; }},
        {"deviceName", "  Living   room ", PageUpdate::Applied, [](Settings& s) { s.device_name = "Living room"; }},
        {"hwdec", std::nullopt, PageUpdate::NullValue, [](Settings&) {}},
        {"deviceName", std::nullopt, PageUpdate::NullValue, [](Settings&) {}},
        {"userWebClient", std::nullopt, PageUpdate::NullValue, [](Settings&) {}},
        {"userWebClient", "x", PageUpdate::UnknownKey, [](Settings&) {}},
        {"serverUrl", "http://evil", PageUpdate::UnknownKey, [](Settings&) {}},
        {"transparentTitlebar", "false", PageUpdate::UnknownKey, [](Settings&) {}},
        {"HWDEC", "auto", PageUpdate::UnknownKey, [](Settings&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.value_or("null"));
        // Start from non-default values so that every change is visible.
        Settings record;
        record.hwdec = "auto";
        record.log_level = "debug";
        record.device_name = "old";
        record.window_decorations = WindowDecorations::Csd;
        Settings expected = record;
        c.expect(expected);
        EXPECT_EQ(apply_page_value(record, c.key, c.value), c.outcome);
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
