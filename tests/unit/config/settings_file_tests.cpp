/*
 * Checks the settings file in both directions, from text to record and from record to text, and
 * then loading and writing on disk. full_record() and kFullFileText describe the same settings and
 * serve both the reading and the writing test, so they have to be changed together. Reading is
 * strict about the text as a whole but lenient about its members: a syntax error leaves the record
 * untouched, while a wrong type costs only that one member. The file tests add the limits on size
 * and nesting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "config/config_json.h"
#include "config/file_text.h"
#include "config/settings_json.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

// A record where every value differs from its default, and its file.
Settings full_record() {
    Settings record;
    record.server_url = "http://s";
    // Not "no", because the writer leaves that value out and the text below could not match.
    record.hwdec = "auto";
    record.audio_passthrough = "ac3";
    record.audio_channels = "stereo";
    record.log_level = "debug";
    record.device_name = "Den";
    // The order is x, y, width, height, logical width, logical height, scale, maximized. The six
    // whole numbers all differ, so two swapped keys would show.
    record.window = {5, 6, 1920, 1080, 1280, 720, 1.5F, true};
    record.audio_exclusive = true;
    record.disable_gpu_compositing = true;
    record.transparent_titlebar = false;
    record.force_transcoding = true;
    record.window_decorations = WindowDecorations::Csd;
    record.hide_scrollbar = false;
    return record;
}

// The writing test compares this byte for byte, including member order, the two-space indent and
// the final newline.
constexpr const char* kFullFileText = R"({
  "serverUrl": "http://s",
  "windowWidth": 1920,
  "windowHeight": 1080,
  "windowLogicalWidth": 1280,
  "windowLogicalHeight": 720,
  "windowScale": 1.5,
  "windowX": 5,
  "windowY": 6,
  "windowMaximized": true,
  "hwdec": "auto",
  "audioPassthrough": "ac3",
  "audioExclusive": true,
  "audioChannels": "stereo",
  "disableGpuCompositing": true,
  "transparentTitlebar": false,
  "logLevel": "debug",
  "forceTranscoding": true,
  "windowDecorations": "csd",
  "hideScrollbar": false,
  "deviceName": "Den"
}
)";

// Drops the result of the read, so a text that is rejected comes back as a default record.
Settings loaded(const std::string& text) {
    Settings record;
    read_settings_json(text, record);
    return record;
}

// In several texts a complete serverUrl stands before the error. The record must still hold
// "kept", so nothing may reach it until the whole text has proved valid.
TEST(ReadSettingsJson, RejectsAnythingButOneObjectAndKeepsTheRecord) {
    const char* texts[] = {
        "",
        "   ",
        "[]",
        "\"text\"",
        "null",
        "42",
        "{\"serverUrl\": \"http://a\"}}",  // a stray second closing brace
        "{\"serverUrl\": \"http://a\"} x",
        "{\"serverUrl\": \"http://a\"} {}",
        "{\"serverUrl\": \"http://a\",}",
        "{\"serverUrl\": \"http://a\"",
        "{\"serverUrl\": \"\xFF\"}",  // not UTF-8
        "// comment\n{}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Settings record;
        record.server_url = "kept";
        EXPECT_FALSE(read_settings_json(text, record));
        Settings expected;
        expected.server_url = "kept";
        EXPECT_EQ(record, expected);
    }
}

// Whitespace after the closing brace has to be told apart from the stray text refused above.
TEST(ReadSettingsJson, TrailingJsonWhitespaceIsAccepted) {
    EXPECT_EQ(loaded("\n {\"serverUrl\": \"http://a\"} \t\r\n").server_url, "http://a");
}

TEST(ReadSettingsJson, LoadsEveryKeyOfTheRightType) {
    EXPECT_EQ(loaded(kFullFileText), full_record());
}

// Each member of the wrong type is skipped on its own; the good ones load.
TEST(ReadSettingsJson, WrongMemberTypesAreSkippedOneByOne) {
    struct Case {
        const char* member;
        std::function<void(Settings&)> expect;  // changes the defaults to what should load
    };
    // Whole numbers outside 32 bits keep their low 32 bits: 4294967297 is 2^32 + 1 and loads as 1,
    // and 9223372036854775807 has all low bits set and loads as -1. Beyond the signed 64-bit range
    // the member is skipped. 12.0 and 1e2 are skipped for windowX because they are written as
    // fractions or with an exponent, while windowScale also takes a plain 2.
    const Case cases[] = {
        {R"("windowX": 12.0)", [](Settings&) {}},
        {R"("windowX": 1e2)", [](Settings&) {}},
        {R"("windowX": "12")", [](Settings&) {}},
        {R"("windowX": true)", [](Settings&) {}},
        {R"("windowX": -5)", [](Settings& s) { s.window.x = -5; }},
        {R"("windowWidth": 4294967297)", [](Settings& s) { s.window.width = 1; }},
        {R"("windowWidth": 2147483648)", [](Settings& s) { s.window.width = -2147483647 - 1; }},
        {R"("windowWidth": -4294967295)", [](Settings& s) { s.window.width = 1; }},
        {R"("windowWidth": 9223372036854775807)", [](Settings& s) { s.window.width = -1; }},
        {R"("windowWidth": -9223372036854775808)", [](Settings& s) { s.window.width = 0; }},
        {R"("windowWidth": 9223372036854775808)", [](Settings&) {}},
        {R"("windowWidth": 18446744073709551615)", [](Settings&) {}},
        {R"("windowScale": 2)", [](Settings& s) { s.window.scale = 2.0F; }},
        {R"("windowScale": 1.1)", [](Settings& s) { s.window.scale = 1.1F; }},
        {R"("windowScale": -3)", [](Settings& s) { s.window.scale = -3.0F; }},
        {R"("windowScale": "2")", [](Settings&) {}},
        {R"("windowMaximized": 1)", [](Settings&) {}},
        {R"("windowMaximized": "true")", [](Settings&) {}},
        {R"("hideScrollbar": false)", [](Settings& s) { s.hide_scrollbar = false; }},
        {R"("serverUrl": 5)", [](Settings&) {}},
        {R"("serverUrl": null)", [](Settings&) {}},
        {R"("hwdec": "no")", [](Settings& s) { s.hwdec = "no"; }},
        {R"("logLevel": ["debug"])", [](Settings&) {}},
        {R"("windowDecorations": "csd")", [](Settings& s) { s.window_decorations = WindowDecorations::Csd; }},
        {R"("windowDecorations": "server")", [](Settings& s) { s.window_decorations = WindowDecorations::Server; }},
        {R"("windowDecorations": "CSD")", [](Settings&) {}},
        {R"("windowDecorations": 0)", [](Settings&) {}},
        {R"("unknownKey": {"serverUrl": "nested"})", [](Settings&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The good member after the one under test must load regardless.
        const Settings record = loaded(std::string("{") + c.member + R"(, "audioChannels": "7.1"})");
        // Built from the defaults, as loaded() does, so a skipped member must leave its default
        // behind.
        Settings expected;
        c.expect(expected);
        expected.audio_channels = "7.1";
        EXPECT_EQ(record, expected);
    }
}

// 1e300 is a valid double but too large for a float. The last value is the largest float written
// out as a double, and it must stay finite.
TEST(ReadSettingsJson, ScaleBeyondTheFloatRangeBecomesInfinite) {
    EXPECT_EQ(loaded(R"({"windowScale": 1e300})").window.scale, std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded(R"({"windowScale": -1e39})").window.scale, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded(R"({"windowScale": 3.4028234663852886e38})").window.scale, std::numeric_limits<float>::max());
}

TEST(ReadSettingsJson, DeviceNameIsCutTo64BytesAtACharacterBoundary) {
    // The two-byte character fills bytes 64 and 65. Keeping 64 bytes would leave half of it, so it
    // is dropped whole and 63 remain.
    const std::string name = std::string(63, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(loaded(R"({"deviceName": ")" + name + "\"}").device_name, std::string(63, 'a'));
    EXPECT_EQ(loaded(R"({"deviceName": ")" + std::string(70, 'b') + "\"}").device_name, std::string(64, 'b'));
}

// Members at their defaults are left out, even hideScrollbar, whose default is true. A reload gets
// them back from the default record it fills.
TEST(SettingsFileJson, DefaultRecordHoldsOnlyServerUrlAndMaximized) {
    EXPECT_EQ(settings_file_json(Settings{}), "{\n  \"serverUrl\": \"\",\n  \"windowMaximized\": false\n}\n");
}

TEST(SettingsFileJson, FullRecordInMemberOrder) {
    EXPECT_EQ(settings_file_json(full_record()), kFullFileText);
}

// Sizes are written only as a pair with both parts set, so 10 by 0 is dropped. The position counts
// as missing only when both parts are -1: -1700 and -1 are written, and so are 0 and 0.
TEST(SettingsFileJson, LeavesOutValuesNotWorthKeeping) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> change;
        std::string expected_members;  // between serverUrl and windowMaximized, or after it
    };
    const std::string head = "{\n  \"serverUrl\": \"\",\n";
    // Has no trailing comma because it usually comes last; the row with a member after it adds the
    // comma itself.
    const std::string maximized = "  \"windowMaximized\": false";
    // The scale rows fit a test for greater than zero: -1 and NaN fail it, while infinity passes
    // and comes out as null, since JSON has no number for it. 1.1F is written as the double
    // nearest to the stored float, hence 1.100000023841858.
    const Case cases[] = {
        {"width without height", [](Settings& s) { s.window.width = 10; }, maximized},
        {"logical size with a zero", [](Settings& s) { s.window = {-1, -1, 0, 0, 10, 0, 0, false}; }, maximized},
        {"no position", [](Settings& s) { s.window.x = -1; s.window.y = -1; }, maximized},
        {"position on a monitor left of the primary one", [](Settings& s) { s.window.x = -1700; s.window.y = -1; },
         "  \"windowX\": -1700,\n  \"windowY\": -1,\n" + maximized},
        {"zero position is kept", [](Settings& s) { s.window.x = 0; s.window.y = 0; },
         "  \"windowX\": 0,\n  \"windowY\": 0,\n" + maximized},
        {"negative scale", [](Settings& s) { s.window.scale = -1.0F; }, maximized},
        {"NaN scale", [](Settings& s) { s.window.scale = std::nanf(""); }, maximized},
        {"infinite scale", [](Settings& s) { s.window.scale = std::numeric_limits<float>::infinity(); },
         "  \"windowScale\": null,\n" + maximized},
        {"scale as the exact float", [](Settings& s) { s.window.scale = 1.1F; },
         "  \"windowScale\": 1.100000023841858,\n" + maximized},
        {"hwdec no", [](Settings& s) { s.hwdec = "no"; }, maximized},
        {"decorations not set", [](Settings& s) { s.window_decorations = WindowDecorations::NotSet; }, maximized},
        {"decorations server themed", [](Settings& s) { s.window_decorations = WindowDecorations::ServerThemed; },
         maximized + ",\n  \"windowDecorations\": \"serverThemed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings record;
        c.change(record);
        EXPECT_EQ(settings_file_json(record), head + c.expected_members + "\n}\n");
    }
}

// Quotes, a backslash and non-ASCII text have to survive escaping and parsing. The other values
// are ones the writer keeps, and 1.25 is exact in a float, so the records can be compared for
// equality.
TEST(SettingsFileJson, WrittenFileLoadsBackTheSameRecord) {
    Settings record;
    record.server_url = "https://h\u00e9/\"quoted\"\\";
    record.device_name = "Caf\u00e9 \u2603";
    record.window = {0, 7, 800, 600, 640, 480, 1.25F, false};
    record.window_decorations = WindowDecorations::Server;
    record.hide_scrollbar = false;
    Settings reloaded;
    ASSERT_TRUE(read_settings_json(settings_file_json(record), reloaded));
    EXPECT_EQ(reloaded, record);
}

// Only a file that is not there may be written over freely; anything that is
// there but cannot be read whole is reported as unusable, and the record is
// left as it was.
TEST(SettingsFile, TellsAMissingFileFromAnUnusableOne) {
    TempDir dir;
    // The outer object is itself one level. With kMaxConfigJsonDepth - 1 brackets the text just
    // reaches the limit and loads, and one more bracket makes it unusable.
    const auto nested = [](int depth) {
        return R"({"serverUrl": "http://deep", "windowX": "bad", "x": )" + std::string(depth, '[') +
               std::string(depth, ']') + "}";
    };
    dir.write("good.json", nested(kMaxConfigJsonDepth - 1));
    dir.write("junk.json", R"({"serverUrl": "http://b",})");
    dir.write("empty.json", "");
    dir.write("deep.json", nested(kMaxConfigJsonDepth));
    // A recursive parser without a depth limit could run out of stack on this many open brackets.
    dir.write("deeper.json", std::string(1'000'000, '['));
    // Two braces and the padding come to kMaxConfigFileBytes + 1 bytes. The content is valid JSON,
    // so only the size can be the reason for turning it down.
    dir.write("large.json", "{}" + std::string(kMaxConfigFileBytes - 1, ' '));
    // Something exists under this name, so it must be reported as Unusable and not as Missing.
    std::filesystem::create_directory(dir.file("dir.json"));

    Settings record;
    EXPECT_EQ(load_settings_file(dir.file("missing.json"), record), FileLoad::Missing);
    EXPECT_EQ(load_settings_file(dir.file("good.json"), record), FileLoad::Loaded);
    EXPECT_EQ(record.server_url, "http://deep");
    EXPECT_EQ(record.window.x, -1);  // a member of the wrong type is skipped alone
    // A marker for the loop below: deep.json carries its own serverUrl, which would replace this
    // value if a failed load changed the record.
    record.server_url = "kept";
    for (const char* name : {"junk.json", "empty.json", "deep.json", "deeper.json", "large.json", "dir.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load_settings_file(dir.file(name), record), FileLoad::Unusable);
        EXPECT_EQ(record.server_url, "kept");
    }
}

TEST(SettingsFile, WriteReplacesOrLeavesTheOldFileWhole) {
    TempDir dir;
    Settings record;
    record.server_url = "http://new";
    // Not valid JSON, so the write must not depend on being able to read the old content.
    dir.write("settings.json", "old");
    EXPECT_TRUE(write_settings_file(dir.file("settings.json"), record));
    EXPECT_EQ(dir.read("settings.json"), settings_file_json(record));

    // A directory standing where the file should go cannot be replaced by it, and the failed write
    // must leave it in place.
    std::filesystem::create_directory(dir.file("taken"));
    EXPECT_FALSE(write_settings_file(dir.file("taken"), record));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // The writer does not create a missing parent directory; it reports failure.
    EXPECT_FALSE(write_settings_file(dir.file("missing/settings.json"), record));
    EXPECT_EQ(dir.read("settings.json"), settings_file_json(record));
}

}  // namespace
}  // namespace crv::config
