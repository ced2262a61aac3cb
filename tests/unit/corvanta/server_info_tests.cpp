/*
 * Checks which response bodies is_server_info accepts: a single JSON object whose "Id", in exactly
 * that spelling, is a non-empty string, whatever other members it has.
 */
#include "corvanta/server_info.h"

#include <gtest/gtest.h>

#include <string>

namespace crv::corvanta {
namespace {

TEST(IsServerInfo, NeedsOneObjectWithANonEmptyStringId) {
    using namespace std::string_literals;
    // The body is a std::string because two cases contain a NUL byte: the s suffix keeps the full
    // length, so the bytes after the closing brace are judged too. A trailing form feed fails
    // because JSON does not count it as white space.
    const struct {
        std::string body;
        bool expected;
    } cases[] = {
        {R"({"Id":"x"})", true},
        {R"({"ServerName":"n","Version":"0","Id":"abc","Extra":[1,2]})", true},
        {" \r\n\t{\"Id\":\"x\"} \r\n\t", true},
        {R"({"Id":""})", false},
        {R"({"Id":5})", false},
        {R"({"Id":null})", false},
        {R"({"id":"x"})", false},
        {R"({})", false},
        {R"([{"Id":"x"}])", false},
        {R"("Id")", false},
        {R"({"Id":"x"} junk)", false},
        {R"({"Id":"x"}{"Id":"y"})", false},
        {"{\"Id\":\"x\"}\f", false},
        {"{\"Id\":\"x\"}\0"s, false},
        {"{\"Id\":\"x\"}\0junk"s, false},
        {R"({"Id":"x")", false},
        {"{\"Id\":\"\xff\"}", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_server_info(c.body), c.expected) << "body: " << c.body;
    }
}

}  // namespace
}  // namespace crv::corvanta
