#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "logging/redaction.h"

namespace crv::logging {
namespace {

TEST(RedactionTest, OverwritesSecretValuesKeepingTheLength) {
    const std::pair<std::string, std::string> cases[] = {
        // Query parameter: eight bytes become eight "x"; what follows stays.
        {"GET /Items?api_key=ab12cd34&Fields=Name HTTP\n", "GET /Items?api_key=xxxxxxxx&Fields=Name HTTP\n"},
        // A comma does not end a value; the space does.
        {"X-Palantrix-Token=abc,def ghi\n", "X-Palantrix-Token=xxxxxxx ghi\n"},
        // The URL-encoded header keeps its closing quote.
        {"hdr=\"X-Palantrix-Token%3Dsecret\" next\n", "hdr=\"X-Palantrix-Token%3Dxxxxxx\" next\n"},
        {"ApiKey=k1;AccessToken=t2<b>\n", "ApiKey=xx;AccessToken=xx<b>\n"},
        // JSON member: overwritten up to the closing quote; spaces are part of it.
        {"{\"AccessToken\":\"a b&c\",\"User\":\"u\"}\n", "{\"AccessToken\":\"xxxxx\",\"User\":\"u\"}\n"},
        {"{\"AccessToken\":\"\",\"x\":1}\n", "{\"AccessToken\":\"\",\"x\":1}\n"},
        // A value running to the end keeps the final line feed.
        {"url?api_key=tail\n", "url?api_key=xxxx\n"},
        {"url?api_key=tail", "url?api_key=xxxx"},
        // Both occurrences, even after an empty first value.
        {"api_key=&api_key=second\n", "api_key=&api_key=xxxxxx\n"},
        {"a?api_key=one&b?api_key=two\n", "a?api_key=xxx&b?api_key=xxx\n"},
        // Escape characters of console colours do not end a value.
        {"\x1b[32m[CEF]\x1b[0m ?ApiKey=k\x1b[0m z\n", "\x1b[32m[CEF]\x1b[0m ?ApiKey=xxxxx z\n"},
        // Multi-byte characters become one "x" per byte.
        {"api_key=\xc3\xa9t\xc3\xa9\n", "api_key=xxxxx\n"},
        // Tabs, CR, apostrophes and > end values.
        {"api_key=a\tb api_key=c\rd ApiKey='e' ApiKey=f>\n", "api_key=x\tb api_key=x\rd ApiKey='e' ApiKey=x>\n"},
        // Not secrets: no equals sign, other letter case, a JSON value that is not a string.
        {"api_key: abc, API_KEY=abc, apikey=abc\n", "api_key: abc, API_KEY=abc, apikey=abc\n"},
        {"{\"AccessToken\": \"abc\", \"AccessToken\":5}\n", "{\"AccessToken\": \"abc\", \"AccessToken\":5}\n"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(redacted_copy(input), expected) << input;
        EXPECT_EQ(might_hold_secret(input), input != expected) << input;
    }
}

TEST(RedactionTest, SecretsAtEveryPositionAcrossBlockBoundaries) {
    for (std::size_t padding = 0; padding < 40; ++padding) {
        const std::string prefix(padding, '.');
        EXPECT_EQ(redacted_copy(prefix + "api_key=s"), prefix + "api_key=x") << padding;
        EXPECT_EQ(redacted_copy(prefix + "X-Palantrix-Token%3Ds\""), prefix + "X-Palantrix-Token%3Dx\"")
            << padding;
        EXPECT_EQ(redacted_copy(prefix + "\"AccessToken\":\"s\"" + prefix), prefix + "\"AccessToken\":\"x\"" + prefix)
            << padding;
    }
}

// Lines assembled from pieces of the patterns, at random places, must come out
// of the quick path exactly as the rules alone would leave them: the quick
// check may pass a line on untouched only when no rule would change it.
TEST(RedactionTest, QuickCheckNeverSkipsALineTheRulesWouldChange) {
    const std::array<std::string_view, 22> pieces = {
        "api_key=", "api_key", "X-Palantrix-Token%3D", "X-Palantrix-Token", "%3D", "=", "ApiKey=",
        "ApiKey",   "AccessToken=", "AccessToken\":\"", "AccessToken", "\":\"", "\"", "&", " ",
        "\n",       "v",        "secret", "key", "Token", "%", "\x1b[0m"};
    std::mt19937 random(1234);
    int changed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < count; ++i) {
            line += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        std::string expected = line;
        apply_redaction_rules(expected);
        ASSERT_EQ(redacted_copy(line), expected) << line;
        changed += expected != line ? 1 : 0;
    }
    // The pieces make real secrets often enough for the check to mean something.
    EXPECT_GT(changed, 2000);
}

}  // namespace
}  // namespace crv::logging
