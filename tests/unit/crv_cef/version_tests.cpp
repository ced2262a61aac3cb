/*
 * Checks how a version text is put together from a commit hash and numbered entries. The entries
 * come through a function pointer, so made-up records run through the same formatting as the
 * linked library's.
 */
#include "crv_cef/version.h"

#include <gtest/gtest.h>

#include <string>

namespace crv::cef {
namespace {

// Entries 0 to 2 form the first version and 4 to 7 the Chromium one; entry 3 does not appear. An
// index outside 0 to 7 would read past the array.
int plain_entry(int entry) {
    constexpr int kValues[8] = {120, 1, 8, 0, 120, 0, 6099, 109};
    return kValues[entry];
}

int negative_entry(int entry) { return entry == 6 ? -6099 : plain_entry(entry); }

struct HashCase {
    const char* name;
    const char* hash;
    int (*entries)(int);
    std::string expected;
};

TEST(CefVersionText, HashRules) {
    // Only the first seven characters count: they must be hexadecimal and are copied in their own
    // case. A negative entry prints without its sign.
    const HashCase cases[] = {
        {"null hash", nullptr, plain_entry, "unknown"},
        {"five characters", "abcde", plain_entry, "unknown"},
        {"seventh not hex", "abcdefg12", plain_entry, "unknown"},
        {"first not hex", "zbcdef1", plain_entry, "unknown"},
        {"exactly seven", "0123abc", plain_entry, "120.1.8+g0123abc+chromium-120.0.6099.109"},
        {"forty keeps case", "ABCdef0123456789abcdef0123456789abcdef01", plain_entry,
         "120.1.8+gABCdef0+chromium-120.0.6099.109"},
        {"negative entry", "abcdef0", negative_entry, "120.1.8+gabcdef0+chromium-120.0.6099.109"},
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(format_cef_version(make_cef_version_info(c.hash, c.entries)), c.expected)
            << c.name;
    }
}

TEST(CefVersionText, LinkedRecordIsAvailable) {
    EXPECT_EQ(cef_version_text(), "156.0.0+ge9df081+chromium-156.0.8078.73");
    EXPECT_EQ(cef_version_text_if_available(), cef_version_text());
}

}  // namespace
}  // namespace crv::cef
