/*
 * Checks the exact text of a log line and the reuse of the buffers that text is built in. The
 * style picks between file lines, with date and level name, and console lines, with an optional
 * time of day and colour. Each expected string includes the closing line feed, because the
 * formatter adds it.
 */
#include <gtest/gtest.h>

#include <string>

#include "logging/format_buffer.h"
#include "logging/line_format.h"

namespace crv::logging {
namespace {

// Year, month, day, hour, minute, second and millisecond. The small values show the zero padding:
// 14:05:09.007.
constexpr LocalTime kMarchFirst{2025, 3, 1, 14, 5, 9, 7};

std::string line(const LineStyle& style, const std::optional<LocalTime>& time, std::string_view target,
                 Level level, std::string_view message) {
    std::string out;
    format_line(out, style, time, target, level, message);
    return out;
}

// The level name is padded to seven columns and followed by a space, so "INFO" gets four spaces
// and "TRACE" three, and the targets line up.
TEST(LineFormatTest, FileLinesAreStampedAndPadded) {
    const LineStyle file{LineStyle::Kind::File};
    EXPECT_EQ(line(file, kMarchFirst, "Main", Level::Info, "Waiting for mpv window..."),
              "2025-03-01T14:05:09 INFO    [Main] Waiting for mpv window...\n");
    EXPECT_EQ(line(file, kMarchFirst, "mpv", Level::Trace, "x"), "2025-03-01T14:05:09 TRACE   [mpv] x\n");
    // The year is padded to four digits, and an empty message still leaves the space after the
    // target.
    EXPECT_EQ(line(file, LocalTime{987, 12, 31, 0, 0, 0, 0}, "CEF", Level::Error, ""),
              "0987-12-31T00:00:00 ERROR   [CEF] \n");
    // Without a local time the stamp and its space are left out.
    EXPECT_EQ(line(file, std::nullopt, "Main", Level::Warn, "m"), "WARN    [Main] m\n");
}

TEST(LineFormatTest, FileLinesIgnoreConsoleSettings) {
    // The two flags ask for a time of day and for colour, which apply to console lines only.
    const LineStyle file{LineStyle::Kind::File, true, true};
    EXPECT_EQ(line(file, kMarchFirst, "Main", Level::Debug, "m"), "2025-03-01T14:05:09 DEBUG   [Main] m\n");
}

// The level name never appears, so without colour all levels look alike. Only the bracketed target
// is coloured, and the reset code comes before the message.
TEST(LineFormatTest, ConsoleLinesShowTheLevelOnlyAsColour) {
    struct Case {
        LineStyle style;
        Level level;
        const char* expected;
    };
    const LineStyle plain{LineStyle::Kind::Console, false, false};
    const LineStyle stamped{LineStyle::Kind::Console, true, false};
    const LineStyle coloured{LineStyle::Kind::Console, false, true};
    const LineStyle both{LineStyle::Kind::Console, true, true};
    const Case cases[] = {
        {plain, Level::Info, "[Main] hello\n"},
        {stamped, Level::Info, "14:05:09.007 [Main] hello\n"},
        {coloured, Level::Trace, "\x1b[2m[Main]\x1b[0m hello\n"},
        {coloured, Level::Debug, "\x1b[36m[Main]\x1b[0m hello\n"},
        {coloured, Level::Info, "\x1b[32m[Main]\x1b[0m hello\n"},
        {coloured, Level::Warn, "\x1b[33m[Main]\x1b[0m hello\n"},
        {coloured, Level::Error, "\x1b[31m[Main]\x1b[0m hello\n"},
        {both, Level::Warn, "14:05:09.007 \x1b[33m[Main]\x1b[0m hello\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.style, kMarchFirst, "Main", c.level, "hello"), c.expected);
    }
    // A stamp was asked for, but without a local time it is dropped together with its space.
    EXPECT_EQ(line(stamped, std::nullopt, "Main", Level::Info, "hello"), "[Main] hello\n");
}

TEST(FormatBufferTest, NestedUseGetsAFreshBufferAndTheOuterOneIsReused) {
    const std::string* outer_address = nullptr;
    {
        FormatBuffer outer;
        outer.text() = "outer";
        outer_address = &outer.text();
        FormatBuffer inner;
        // The outer text is still in use, so sharing one string would overwrite it.
        EXPECT_NE(&inner.text(), outer_address);
        EXPECT_TRUE(inner.text().empty());
        inner.text() = "inner";
        EXPECT_EQ(outer.text(), "outer");
    }
    FormatBuffer again;
    // Both buffers have been given back by now. The next use gets the outer string again, emptied
    // of its old text.
    EXPECT_EQ(&again.text(), outer_address);
    EXPECT_TRUE(again.text().empty());
}

}  // namespace
}  // namespace crv::logging
