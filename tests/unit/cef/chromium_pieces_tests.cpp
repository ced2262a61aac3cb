// The chromium engine's pure pieces: which engine runs, Chromium's command
// line, the custom-scheme URL mapping, console lines, base64 and frame pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/console_message.h"
#include "cef/src/chromium/devtools_message.h"
#include "cef/src/chromium/document_script.h"
#include "cef/src/chromium/engine.h"
#include "cef/src/chromium/png_frame.h"
#include "cef/src/chromium/url_mapping.h"
#include "cef/src/runtime/engine_choice.h"

namespace {

using namespace cef_runtime;
using namespace cef_runtime::chromium;

// Of the words tried here, only "sim-live" and "sim" lead away from Chromium. An unset variable,
// an empty one and an unknown word all give the real engine, so a misspelt value never quietly
// selects a simulated one.
TEST(EngineChoice, TheVariableWinsAndChromiumIsTheDefaultWithoutFallback) {
    // Chromium being missing makes cef_initialize fail rather than turning the
    // program into one that shows no pages.
    struct Case {
        std::optional<std::string> variable;
        EngineKind expected;
    };
    const Case cases[] = {
        {std::nullopt, EngineKind::Chromium},
        {"chromium", EngineKind::Chromium},
        {"sim-live", EngineKind::SimLive},
        {"sim", EngineKind::Sim},
        {"something", EngineKind::Chromium},
        {"", EngineKind::Chromium},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide_engine(c.variable), c.expected) << c.variable.value_or("(unset)");
    }
}

// The program hands over its switches without leading dashes and gets them back with them.
// Switches that would clash with a headless engine are dropped, and feature lists are merged,
// because Chromium heeds just one occurrence of a repeated switch and separate lists would
// displace each other.
TEST(ChromiumArguments, KeepTheProgramsSwitchesButWindowOnesAndJoinFeatureLists) {
    // After the switches come the profile directory, the user agent, the language, the debugging
    // port and a flag; with the flag true the result holds --no-sandbox, and with it false it does
    // not.
    const auto arguments = chromium_arguments(
        {"disable-sync", "disable-features=A,B", "ozone-platform=x11", "google-api-key=",
         "disable-features=C", "single-process"},
        "/cache/Chromium", "agent/1", "en-US", 9222, true);
    // Counts whole-string matches, so an expected 1 fails on a duplicate as well as on a missing
    // switch.
    auto has = [&](const std::string& argument) {
        return std::count(arguments.begin(), arguments.end(), argument);
    };
    EXPECT_EQ(has("--disable-sync"), 2);  // the program's, and the engine's own
    EXPECT_EQ(has("--google-api-key="), 1);
    // "A,B" and "C" came in as two switches, and the engine adds its own BackForwardCache at the
    // end; one joined switch must remain.
    EXPECT_EQ(has("--disable-features=A,B,C,BackForwardCache"), 1);
    EXPECT_EQ(has("--ozone-platform=x11"), 0);
    EXPECT_EQ(has("--single-process"), 0);
    for (const char* needed :
         {"--headless", "--remote-debugging-pipe", "--user-data-dir=/cache/Chromium",
          "--disable-gpu", "--disable-quic", "--no-first-run", "--no-sandbox",
          "--user-agent=agent/1", "--lang=en-US", "--remote-debugging-address=127.0.0.1",
          "--remote-debugging-port=9222"}) {
        EXPECT_EQ(has(needed), 1) << needed;
    }
    // With no switches from the program, the feature list still carries the engine's own entry.
    // Port 0 means that no debugging port is asked for.
    const auto as_user = chromium_arguments({}, "/p", "", "", 0, false);
    EXPECT_EQ(std::count(as_user.begin(), as_user.end(), "--no-sandbox"), 0);
    EXPECT_EQ(std::count(as_user.begin(), as_user.end(), "--disable-features=BackForwardCache"), 1);
    EXPECT_EQ(std::count_if(as_user.begin(), as_user.end(),
                            [](const std::string& a) { return a.starts_with("--remote-debugging-port"); }),
              0);
    // One value below and one just above the 16-bit port range. Cut to 16 bits, 65536 would turn
    // into 0, so the range has to be checked on the full int. The address switch must go together
    // with the port switch.
    for (int not_a_port : {-9222, 65536}) {
        const auto refused = chromium_arguments({}, "/p", "", "", not_a_port, false);
        EXPECT_EQ(std::count_if(refused.begin(), refused.end(),
                                [](const std::string& a) {
                                    return a.starts_with("--remote-debugging-port") ||
                                           a.starts_with("--remote-debugging-address");
                                }),
                  0)
            << not_a_port;
    }
}

TEST(BindingMessages, CallsAreReadAndAnythingElseIsRefused) {
    // The message holds a serial, a function index and an argument list whose items are objects.
    // The empty object still counts as an argument, which makes four here, while a bare 7 in the
    // list below refuses the whole call.
    const auto call = parse_binding_message(R"({"s":3,"f":1,"a":[{"s":"x"},{"d":2.5},{"z":1},{}]})");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->serial, 3);
    EXPECT_EQ(call->function, 1U);
    EXPECT_EQ(call->arguments.size(), 4U);
    // 100,000 nested arrays: a reader that recursed once per level could run out of stack, so the
    // refusal has to come before the depth does harm.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Besides wrong types and missing members, the list has a raw NUL inside a JSON string, where
    // control characters must be escaped, and bytes that are not UTF-8. The NUL is added through
    // std::string(1, '\0') because a C string literal would end at it.
    const std::string refused[] = {
        "",
        "not json",
        "[]",
        R"({"s":"3","f":1,"a":[]})",
        R"({"s":3,"f":-1,"a":[]})",
        R"({"s":3,"f":1,"a":{}})",
        R"({"s":3,"f":1,"a":[7]})",
        R"({"s":3,"f":1,"a":[)" + deep + "]}",
        R"({"s":3,"f":1,"a":[{"s":")" + std::string(1, '\0') + R"("}]})",
        std::string(R"({"s":3,"f":1,"a":[{"s":")") + "\xff\xfe" + R"("}]})",
        R"({"d":"1"})",
    };
    for (const std::string& payload : refused) {
        // Cut to 60 characters so that a failure on the deeply nested payload does not print all
        // of it.
        EXPECT_FALSE(parse_binding_message(payload)) << payload.substr(0, 60);
    }
}

TEST(UrlMapping, CustomSchemesTravelUnderMadeUpHostsAndComeBack) {
    // The scheme becomes part of the host: "app" and host "resources" give resources.app.invalid.
    // The .invalid top-level domain is reserved and never resolves, so a made-up host cannot
    // collide with a real site.
    const UrlMapping mapping({"app"});
    const std::pair<std::string, std::string> cases[] = {
        {"app://resources/overlay.html", "https://resources.app.invalid/overlay.html"},
        {"app://resources/overlay.html?a=1#top", "https://resources.app.invalid/overlay.html?a=1#top"},
        {"app://resources", "https://resources.app.invalid/"},
    };
    for (const auto& [program, engine] : cases) {
        EXPECT_EQ(mapping.to_engine(program), engine);
        // The round trip is exact except for a URL without a path: the engine's form gains a "/",
        // and that slash stays on the way back.
        EXPECT_EQ(mapping.to_program(engine), program == "app://resources" ? "app://resources/" : program);
    }
    for (const std::string unchanged :
         {"http://127.0.0.1:8096/web/", "https://app.invalid/x", "https://resources.other.invalid/x",
          "about:blank", "app://"}) {
        EXPECT_EQ(mapping.to_engine(unchanged), unchanged);
        EXPECT_EQ(mapping.to_program(unchanged), unchanged);
    }
    EXPECT_EQ(mapping.request_patterns(), std::vector<std::string>{"https://*.app.invalid/*"});
    // Without custom schemes there is nothing to intercept, so the pattern list is empty rather
    // than one that matches ordinary pages.
    EXPECT_TRUE(UrlMapping().request_patterns().empty());
}

TEST(ConsoleMessage, ArgumentsBecomeOneLineAndPartsOfOtherKindsFallBack) {
    struct Case {
        const char* params;
        std::string text;
        cef_log_severity_t level;
        std::string url;
        int line;
    };
    // Each argument gives its value, else its description, else its type, joined by single spaces.
    // The place comes from the first call frame, whose line counts from 0, so 4 is reported as 5.
    // At 2147483647 adding one would overflow an int, and the line is 0 instead. A missing or
    // unknown type logs as info.
    const Case cases[] = {
        {R"js({"type":"warning","args":[{"type":"string","value":"hello"},{"type":"number","value":3},
            {"type":"object","description":"Array(2)"},{"type":"undefined"}],
            "stackTrace":{"callFrames":[{"url":"https://a/main.js","lineNumber":4},{"url":"outer"}]}})js",
         "hello 3 Array(2) undefined", LOGSEVERITY_WARNING, "https://a/main.js", 5},
        {R"js({"type":"assert","args":[{"value":{"k":[1,null]}}]})js", R"js({"k":[1,null]})js",
         LOGSEVERITY_ERROR, "", 0},
        {R"js({"type":"debug","args":[]})js", "", LOGSEVERITY_VERBOSE, "", 0},
        // What a page's console event should never hold still makes a line.
        {R"js({"type":3,"args":["bare",7,{"description":5,"type":"object"}],"stackTrace":"none"})js",
         "bare 7 object", LOGSEVERITY_INFO, "", 0},
        {R"js({"args":{"a":1},"stackTrace":{"callFrames":[{"url":9,"lineNumber":2147483647}]}})js", "",
         LOGSEVERITY_INFO, "", 0},
        {R"js({"args":[{"value":"x"}],"stackTrace":{"callFrames":7}})js", "x", LOGSEVERITY_INFO, "", 0},
        {R"js([1,2])js", "", LOGSEVERITY_INFO, "", 0},
    };
    for (const Case& c : cases) {
        const ConsoleMessage message = console_message(nlohmann::json::parse(c.params));
        EXPECT_EQ(message.text, c.text) << c.params;
        EXPECT_EQ(message.level, c.level) << c.params;
        EXPECT_EQ(message.url, c.url) << c.params;
        EXPECT_EQ(message.line, c.line) << c.params;
    }
}

TEST(ConsoleMessage, NulsDeepValuesAndLongTextsComeThroughWhole) {
    using nlohmann::json;
    // As deep as the engine's reader lets a message nest.
    std::string deep = "[]";
    // The text starts one level deep and gains kMaxMessageDepth - 11 more, ending ten levels under
    // the limit; that leaves room for the objects and arrays the value sits in.
    for (int level = 1; level < kMaxMessageDepth - 10; ++level) {
        deep = "[" + deep + "]";
    }
    const std::string long_text(1 << 20, 'w');
    const ConsoleMessage message = console_message(json{
        {"args", json::array({json{{"value", std::string("a\0b", 3)}}, json{{"value", json::parse(deep)}},
                              json{{"description", long_text}}})},
        {"stackTrace", {{"callFrames", json::array({json{{"url", std::string("app://x\0y", 9)}, {"lineNumber", -5}}})}}},
    });
    // Strings appear without quotes and the nested value as compact JSON. The explicit lengths
    // keep the NULs, at which a plain C string would stop.
    EXPECT_EQ(message.text, std::string("a\0b", 3) + " " + deep + " " + long_text);
    EXPECT_EQ(message.url, std::string("app://x\0y", 9));
    // A negative line number is no position, so -5 gives 0 and not -4.
    EXPECT_EQ(message.line, 0);
}

TEST(Base64, RoundTripsEveryPaddingAndRejectsWhatNoEncoderWrites) {
    // Lengths 0 to 6 pass twice through each remainder of three, and so through no, two and one
    // padding signs. The last text checks that NUL and high bytes survive.
    for (const std::string& text : std::vector<std::string>{
             "", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)}) {
        EXPECT_EQ(base64_decode(base64_encode(text)), text);
    }
    EXPECT_EQ(base64_encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64_encode("fo"), "Zm8=");
    // In turn: padding left out, padding in the middle, a single character that holds only 6 bits
    // of a byte, and a character outside the alphabet.
    for (const char* bad : {"Zm8", "Zm=8", "Z===", "Zm9v!mFy"}) {
        EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
    }
}

// Makes the PNG input for the frame tests. `rgba` must hold width * height * 4 bytes, since the
// row stride of 0 tells libpng that the rows are packed without gaps.
std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only reports the size it needs; the second call then writes
    // into a string of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr), 0);
    out.resize(size);
    return out;
}

TEST(PngFrame, StraightColourIsPremultipliedAsItIsRead) {
    // Opaque red, half-covered green, a quarter-covered grey and a clear pixel
    // whose colour must not show, as a screenshot stores them.
    const auto frame = decode_png(encode_png(4, 1, {255, 0, 0, 255, 0, 64, 0, 128, 200, 200, 200, 64, 90, 80, 70, 0}),
                                  PngAlpha::Straight);
    ASSERT_TRUE(frame);
    // The order is now blue, green, red, alpha. Green becomes 64 * 128 / 255 = 32 and grey 200 *
    // 64 / 255 = 50, while alpha 0 wipes out 90, 80, 70.
    EXPECT_EQ(frame->pixels, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 32, 0, 128, 50, 50, 50, 64, 0, 0, 0, 0}));
}

TEST(PngFrame, DecodesToBgraWithTheStoredAlphaAndStretchesByRepeatingPixels) {
    // Two pixels: opaque red, and a half-covered green as the screencast
    // stores it (already premultiplied).
    const auto frame = decode_png(encode_png(2, 1, {255, 0, 0, 255, 0, 64, 0, 128}));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 2);
    EXPECT_EQ(frame->height, 1);
    // The same green pixel keeps its 64 here, where PngAlpha::Straight gives 32: multiplying a
    // second time would darken translucent parts.
    EXPECT_EQ(frame->pixels, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 64, 0, 128}));
    EXPECT_FALSE(decode_png("not a png").has_value());
    EXPECT_FALSE(decode_png("not a png", PngAlpha::Straight).has_value());

    const BgraFrame doubled = stretch(*frame, 4, 2);
    ASSERT_EQ(doubled.pixels.size(), 32U);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Four bytes per pixel in rows of four: x = 2, y = 1 starts at (1 * 4 + 2) * 4 = 24.
            const std::uint8_t* pixel = &doubled.pixels[static_cast<std::size_t>((y * 4 + x) * 4)];
            // Index 2 is red. Columns 0 and 1 repeat the red pixel and 2 and 3 the green one, with
            // no blended values at the seam.
            EXPECT_EQ(pixel[2], x < 2 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(pixel[3], x < 2 ? 255 : 128) << x << "," << y;
        }
    }
}

}  // namespace
