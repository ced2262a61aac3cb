// What base/random_bytes.h promises on every system; compiled into the Linux
// unit tests and the Windows tests alike.
#include "base/random_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace crv {
namespace {

// A request larger than the source hands out at once still comes back full:
// no long run of untouched zero bytes at the end.
TEST(RandomBytes, FillsLargeBuffersCompletelyAndDiffersBetweenCalls) {
    std::vector<std::uint8_t> first(1 << 20, 0);
    std::vector<std::uint8_t> second(1 << 20, 0);
    ASSERT_FALSE(fill_random_bytes(first).has_value());
    ASSERT_FALSE(fill_random_bytes(second).has_value());
    EXPECT_NE(first, second);
    const std::vector<std::uint8_t> tail(first.end() - 64, first.end());
    EXPECT_NE(tail, std::vector<std::uint8_t>(64, 0));
}

TEST(RandomBytes, EmptyBufferIsFine) {
    EXPECT_FALSE(fill_random_bytes({}).has_value());
}

}  // namespace
}  // namespace crv
