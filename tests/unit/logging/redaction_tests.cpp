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
        // A comma does not end a parameter; the space does.
        {"X-Palantrix-Token=abc,def ghi\n", "X-Palantrix-Token=xxxxxxx ghi\n"},
        // The URL-encoded header keeps its closing quote.
        {"hdr=\"X-Palantrix-Token%3Dsecret\" next\n", "hdr=\"X-Palantrix-Token%3Dxxxxxx\" next\n"},
        {"u?x=X-Palantrix-Token%3dsecret&y\n", "u?x=X-Palantrix-Token%3dxxxxxx&y\n"},
        {"ApiKey=k1;AccessToken=t2<b>\n", "ApiKey=xx;AccessToken=xx<b>\n"},
        // Parameter names in any letter case.
        {"?API_KEY=abc&Access_Token=def&apikey=ghi&Api-Key=jkl&TOKEN=mno\n",
         "?API_KEY=xxx&Access_Token=xxx&apikey=xxx&Api-Key=xxx&TOKEN=xxx\n"},
        // JSON members, with or without spaces around the colon, escaped or not.
        {"{\"AccessToken\":\"a b&c\",\"User\":\"u\"}\n", "{\"AccessToken\":\"xxxxx\",\"User\":\"u\"}\n"},
        {"{\n  \"AccessToken\": \"abc\",\n  \"Token\" : \"def\"\n}\n",
         "{\n  \"AccessToken\": \"xxx\",\n  \"Token\" : \"xxx\"\n}\n"},
        {"{\\\"AccessToken\\\":\\\"abc\\\"}\n", "{\\\"AccessToken\\\":\\\"xxx\\\"}\n"},
        {"{\"AccessToken\":5,\"n\":[\"api_key\":12]}\n", "{\"AccessToken\":x,\"n\":[\"api_key\":xx]}\n"},
        {"{\"AccessToken\":\"\",\"x\":1}\n", "{\"AccessToken\":\"\",\"x\":1}\n"},
        // An authorization header: only the token goes.
        {"Authorization: Corvanta Client=\"Velinor\", DeviceId=\"d1\", Version=\"0.1\", Token=\"s3cr3t\"\n",
         "Authorization: Corvanta Client=\"Velinor\", DeviceId=\"d1\", Version=\"0.1\", Token=\"xxxxxx\"\n"},
        {"X-Palantrix-Token: s3cr3t more\n", "X-Palantrix-Token: xxxxxx more\n"},
        // A value running to the end keeps the final line feed.
        {"url?api_key=tail\n", "url?api_key=xxxx\n"},
        {"url?api_key=tail", "url?api_key=xxxx"},
        {"{\"AccessToken\":\"unterminated\n", "{\"AccessToken\":\"xxxxxxxxxxxx\n"},
        // Both occurrences, even after an empty first value.
        {"api_key=&api_key=second\n", "api_key=&api_key=xxxxxx\n"},
        {"a?api_key=one&b?api_key=two\n", "a?api_key=xxx&b?api_key=xxx\n"},
        // Escape characters of console colours do not end a value.
        {"\x1b[32m[CEF]\x1b[0m ?ApiKey=k\x1b[0m z\n", "\x1b[32m[CEF]\x1b[0m ?ApiKey=xxxxx z\n"},
        // Multi-byte characters become one "x" per byte.
        {"api_key=\xc3\xa9t\xc3\xa9\n", "api_key=xxxxx\n"},
        // Tabs, CR, apostrophes and > end values.
        {"api_key=a\tb api_key=c\rd ApiKey='e' ApiKey=f>\n", "api_key=x\tb api_key=x\rd ApiKey='e' ApiKey=x>\n"},
        // Not secrets: names without a separator, names inside other words.
        {"api_key, ApiKey and Token alone\n", "api_key, ApiKey and Token alone\n"},
        {"monkey=banana tokens=3 broken: no spoken=yes keyboard=x\n",
         "monkey=banana tokens=3 broken: no spoken=yes keyboard=x\n"},
        {"", ""},
        {"k", "k"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(redacted_copy(input), expected) << input;
        std::string slow = input;
        apply_redaction_rules(slow);
        EXPECT_EQ(slow, expected) << input;
    }
}

TEST(RedactionTest, SecretsAtEveryPositionAcrossBlockBoundaries) {
    for (std::size_t padding = 0; padding < 40; ++padding) {
        const std::string prefix(padding, '.');
        EXPECT_EQ(redacted_copy(prefix + "api_key=s"), prefix + "api_key=x") << padding;
        EXPECT_EQ(redacted_copy(prefix + "X-Palantrix-Token%3Ds\""), prefix + "X-Palantrix-Token%3Dx\"")
            << padding;
        EXPECT_EQ(redacted_copy(prefix + "\"AccessToken\" : \"s\"" + prefix),
                  prefix + "\"AccessToken\" : \"x\"" + prefix)
            << padding;
        EXPECT_EQ(redacted_copy(prefix + "TOKEN=s"), prefix + "TOKEN=x") << padding;
    }
}

// Lines assembled from pieces of names and separators, at random places,
// must come out of the fast search exactly as from the byte-by-byte one: it
// may pass over a place only when nothing there would change.
TEST(RedactionTest, TheFastSearchNeverMissesWhatTheSlowOneFinds) {
    const std::array<std::string_view, 26> pieces = {
        "api_key=", "api_key", "X-Palantrix-Token%3D", "X-Palantrix-Token", "%3D", "=", "ApiKey=",
        "ApiKey", "AccessToken=", "\"AccessToken\" : \"", "AccessToken", "\":\"", "\"", "&", " ",
        "\n", "v", "secret", "key", "Token", "TOKEN", "%", "\x1b[0m", ":", "\\\"", "KE"};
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
        ASSERT_EQ(expected.size(), line.size());
        changed += expected != line ? 1 : 0;
    }
    // The pieces make real secrets often enough for the check to mean something.
    EXPECT_GT(changed, 2000);
}

}  // namespace
}  // namespace crv::logging
