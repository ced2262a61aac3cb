/*
 * Runs a table of byte strings through cut_utf8 and compares each result with the longest run of
 * whole characters that fits the budget.
 */
#include "config/utf8_cut.h"

#include <gtest/gtest.h>

namespace crv::config {
namespace {

TEST(CutUtf8, KeepsWholeCharactersWithinTheBudget) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The budget counts bytes, not characters. In "abc\xE2\x82\xAC" with a budget of 5, the cut
    // would fall after two bytes of a three-byte character, so the whole character goes and 3
    // bytes remain.
    const Case cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exact", "abcde", 5, "abcde"},
        {"ascii cut", "abcdef", 5, "abcde"},
        {"two-byte char split", "abcd\xC3\xA9", 5, "abcd"},
        {"two-byte char fits", "abc\xC3\xA9z", 5, "abc\xC3\xA9"},
        {"three-byte char split after lead", "abcd\xE2\x82\xAC", 5, "abcd"},
        {"three-byte char split inside", "abc\xE2\x82\xAC", 5, "abc"},
        {"four-byte char split at its end", "a\xF0\x9F\x98\x80", 4, "a"},
        {"four-byte char split at its first continuation", "abcd\xF0\x9F\x98\x80", 5, "abcd"},
        {"empty budget", "\xC3\xA9", 0, ""},
        // Not UTF-8 at all: no character boundary to find, plain byte cut.
        {"stray continuation bytes", "\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cut_utf8(c.text, c.max), c.expected);
    }
}

}  // namespace
}  // namespace crv::config
