/*
 * Checks how start options are read and combined. The first group feeds argument lists to
 * parse_command_line and looks at the parsed values, the exit code and the printed text. The
 * second passes parsed options and saved settings to resolve_options, and tests the two helpers
 * that normalize the passthrough list and check the decoding mode. Absent and empty values are
 * kept apart throughout, because an empty flag still overrides a setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/command_line.h"
#include "tests/support/scoped_env.h"

namespace crv::app {
namespace {

// For arguments expected to parse. A failed parse is recorded as a test failure and yields default
// options, so the caller's checks still run instead of reading an empty optional.
ParsedOptions parse_ok(std::vector<std::string> arguments) {
    ParseResult result = parse_command_line(arguments);
    EXPECT_TRUE(result.options.has_value());
    return result.options.value_or(ParsedOptions{});
}

// One list holds all the options, so it also shows that values and flags next to each other aren't
// mixed up. "-9222" must be taken as the port's value despite its leading dash, unlike "-v" after
// --log-file in the usage errors below.
TEST(CommandLine, ReadsEveryOption) {
    const ParsedOptions parsed = parse_ok({"--version", "--log-level", "debug", "--log-file", "",
                                           "--config-dir", "/c", "--cache-dir", "/k", "--hwdec",
                                           "auto", "--audio-passthrough", "ac3", "--audio-exclusive",
                                           "--audio-channels", "5.1", "--remote-debug-port", "-9222",
                                           "--disable-gpu-compositing"});
    EXPECT_TRUE(parsed.version);
    EXPECT_EQ(parsed.log_level, "debug");
    EXPECT_EQ(parsed.log_file, "");  // given but empty is not absent
    EXPECT_EQ(parsed.config_dir, "/c");
    EXPECT_EQ(parsed.cache_dir, "/k");
    EXPECT_EQ(parsed.hwdec, "auto");
    EXPECT_EQ(parsed.audio_passthrough, "ac3");
    EXPECT_TRUE(parsed.audio_exclusive);
    EXPECT_EQ(parsed.audio_channels, "5.1");
    EXPECT_EQ(parsed.remote_debug_port, -9222);
    EXPECT_TRUE(parsed.disable_gpu_compositing);
}

// Value options are optionals: without a flag they hold nothing, which lets a later layer tell
// "not given" from "given but empty".
TEST(CommandLine, AbsentOptionsStayAbsent) {
    const ParsedOptions parsed = parse_ok({});
    EXPECT_FALSE(parsed.version);
    EXPECT_FALSE(parsed.log_level.has_value());
    EXPECT_FALSE(parsed.hwdec.has_value());
    EXPECT_FALSE(parsed.remote_debug_port.has_value());
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
    // The two long port numbers lie just outside a signed 32-bit integer, one above the largest
    // value and one below the smallest; they must be refused, not wrapped or clamped.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"--hwdec"},
        {"--remote-debug-port", "abc"},
        {"--remote-debug-port", "2147483648"},
        {"--remote-debug-port", "-2147483649"},
        {"stray"},
        // An option where a value belongs means the value is missing.
        {"--hwdec", "--version"},
        {"--log-level", "--log-file", "x"},
        {"--log-file", "-v"},
        {"--audio-channels", "--audio-exclusive", "--config-dir", "/c"},
    };
    for (const auto& arguments : cases) {
        ::testing::internal::CaptureStderr();
        // Standard error is captured anew for each case, so a message from one can't satisfy the
        // check for the next.
        const ParseResult result = parse_command_line(arguments);
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.options.has_value()) << arguments.front();
        EXPECT_EQ(result.exit_code, 2) << arguments.front();
        EXPECT_FALSE(error.empty()) << arguments.front();
    }
}

TEST(CommandLine, PortAcceptsTheWholeSignedRange) {
    EXPECT_EQ(parse_ok({"--remote-debug-port", "2147483647"}).remote_debug_port, 2147483647);
    // The smallest int is written as a subtraction because 2147483648 doesn't fit an int, and the
    // minus sign would be applied only afterwards.
    EXPECT_EQ(parse_ok({"--remote-debug-port", "-2147483648"}).remote_debug_port, -2147483647 - 1);
}

TEST(CommandLine, ShortHelpAndLongHelpExitWithZero) {
    ::testing::internal::CaptureStdout();
    const ParseResult short_help = parse_command_line({"-h"});
    const std::string short_text = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    const ParseResult long_help = parse_command_line({"--help"});
    const std::string long_text = ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE(short_help.options.has_value());
    EXPECT_EQ(short_help.exit_code, 0);
    EXPECT_EQ(long_help.exit_code, 0);
    EXPECT_NE(short_text.find("velinor-desktop \u2014 Corvanta native desktop client"), std::string::npos);
    EXPECT_NE(short_text.find("--remote-debug-port"), std::string::npos);
    EXPECT_NE(short_text.find("Log filter, e.g. info | debug | debug,mpv=trace,CEF=off (default: info)"),
              std::string::npos);
    // The short help must leave out the environment variables entirely, hence a search for their
    // common prefix; the long help has to name them and state which source wins.
    EXPECT_EQ(short_text.find("VELINOR_DESKTOP_"), std::string::npos);
    EXPECT_NE(long_text.find("VELINOR_DESKTOP_LOG_FILE"), std::string::npos);
    EXPECT_NE(long_text.find("explicit flag always wins"), std::string::npos);
}

TEST(CommandLine, FlagWinsOverItsEnvironmentVariable) {
    // Inside crv, plain `testing` finds crv::testing, which is why GoogleTest's own namespace is
    // written with a leading `::` in this file. Both variables return to their earlier state when
    // the test ends.
    const testing::ScopedEnv log_file("VELINOR_DESKTOP_LOG_FILE", "/from/env.log");
    const testing::ScopedEnv config_dir("VELINOR_DESKTOP_CONFIG_DIR", "/env/config");
    const ParsedOptions parsed = parse_ok({"--log-file", "/from/flag.log"});
    EXPECT_EQ(parsed.log_file, "/from/flag.log");
    // No flag was given for this one, so the environment supplies it; the line above shows the
    // flag winning when both exist.
    EXPECT_EQ(parsed.config_dir, "/env/config");
}

TEST(Layering, FlagThenSettingThenDefault) {
    struct Case {
        const char* name;
        ParsedOptions parsed;
        SettingsLayer settings;
        ResolvedOptions expected;
    };
    // These hold a value that is empty or unusual, which differs from the default-constructed `{}`
    // in the table, where no flag was given.
    ParsedOptions empty_hwdec;
    empty_hwdec.hwdec = "";
    ParsedOptions upper_hwdec;
    upper_hwdec.hwdec = "AUTO";
    ParsedOptions empty_level;
    empty_level.log_level = "";
    ParsedOptions passthrough;
    passthrough.audio_passthrough = "ac3,dts,dts-hd";

    // The expected values are positional, in the order level, log file, decoding mode,
    // passthrough, channels, exclusive, port. In "empty flag beats setting" the empty flag is
    // chosen over "auto" first and only then judged invalid, giving "no"; falling back to the
    // setting would give "auto". "empty level flag" works alike and ends at "info", not "debug".
    const std::vector<Case> cases = {
        {"defaults", {}, {}, {"info", std::nullopt, "no", "", "", false, 0, false}},
        {"settings hwdec", {}, {.hwdec = "vulkan"}, {"info", std::nullopt, "vulkan", "", "", false, 0, false}},
        {"empty flag beats setting", empty_hwdec, {.hwdec = "auto"}, {"info", std::nullopt, "no", "", "", false, 0, false}},
        {"case-sensitive modes", upper_hwdec, {}, {"info", std::nullopt, "no", "", "", false, 0, false}},
        {"empty level flag", empty_level, {.log_level = "debug"}, {"info", std::nullopt, "no", "", "", false, 0, false}},
        {"settings level", {}, {.log_level = "debug"}, {"debug", std::nullopt, "no", "", "", false, 0, false}},
        {"exclusive from settings", {}, {.audio_exclusive = true}, {"info", std::nullopt, "no", "", "", true, 0, false}},
        {"passthrough normalized", passthrough, {}, {"info", std::nullopt, "no", "ac3,dts-hd", "", false, 0, false}},
        {"settings channels", {}, {.audio_channels = "7.1"}, {"info", std::nullopt, "no", "", "7.1", false, 0, false}},
    };
    for (const Case& c : cases) {
        const ResolvedOptions got = resolve_options(c.parsed, c.settings);
        EXPECT_EQ(got.log_level, c.expected.log_level) << c.name;
        EXPECT_EQ(got.log_file, c.expected.log_file) << c.name;
        EXPECT_EQ(got.hwdec, c.expected.hwdec) << c.name;
        EXPECT_EQ(got.audio_passthrough, c.expected.audio_passthrough) << c.name;
        EXPECT_EQ(got.audio_channels, c.expected.audio_channels) << c.name;
        EXPECT_EQ(got.audio_exclusive, c.expected.audio_exclusive) << c.name;
        EXPECT_EQ(got.remote_debug_port, c.expected.remote_debug_port) << c.name;
    }
}

TEST(Layering, PassthroughNormalization) {
    // A "dts" entry is dropped only when "dts-hd" is listed too, and then each time it occurs:
    // "dts,dts-hd,dts" becomes "dts-hd". Entries are compared exactly, so " dts" with its space
    // stays, and the empty entries around the commas survive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ac3,dts,dts-hd", "ac3,dts-hd"},
        {"ac3,dts", "ac3,dts"},
        {"ac3, dts,dts-hd", "ac3, dts,dts-hd"},
        {"dts,dts-hd,dts", "dts-hd"},
        {",dts-hd,", ",dts-hd,"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(normalize_passthrough(input), expected) << input;
    }
}

TEST(Layering, HardwareDecodingModes) {
    for (const char* mode : {"no", "auto", "nvdec", "vulkan", "d3d11va"}) {
        EXPECT_EQ(validate_hwdec(mode), mode);
    }
    // Matching is exact: no case folding and no trimming, so "AUTO" and " auto" fall back to "no"
    // just as an unknown mode does.
    for (const char* mode : {"", "AUTO", "vaapi", " auto"}) {
        EXPECT_EQ(validate_hwdec(mode), "no") << mode;
    }
}

}  // namespace
}  // namespace crv::app
