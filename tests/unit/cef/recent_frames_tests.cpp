// The chromium engine's memory of the images it painted lately: a caret's
// blink flips between two images, and each comes back already decoded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cef/src/chromium/recent_frames.h"

namespace {

using cef_runtime::chromium::BgraFrame;
using cef_runtime::chromium::RecentFrames;

std::shared_ptr<const std::string> image(const char* encoded) { return std::make_shared<const std::string>(encoded); }

std::shared_ptr<const BgraFrame> frame(int width, int height) {
    return std::make_shared<const BgraFrame>(BgraFrame{width, height, {}});
}

TEST(RecentFrames, AnImageFlippingBackIsFoundDecodedWhileAThirdIsNot) {
    RecentFrames recent;
    const auto caret_on = frame(8, 4);
    const auto caret_off = frame(8, 4);
    recent.remember(image("on"), 8, 4, caret_on);
    recent.remember(image("off"), 8, 4, caret_off);
    // Found by the bytes, not by the object that held them.
    EXPECT_EQ(recent.find(std::string("on"), 8, 4), caret_on);
    EXPECT_EQ(recent.find(std::string("off"), 8, 4), caret_off);
    EXPECT_EQ(recent.find(std::string("on"), 8, 4), caret_on);
    EXPECT_EQ(recent.find(std::string("of"), 8, 4), nullptr);
    EXPECT_EQ(recent.find(std::string(""), 8, 4), nullptr);
}

TEST(RecentFrames, KeepsOnlyTheTwoUsedLast) {
    RecentFrames recent;
    recent.remember(image("a"), 8, 4, frame(8, 4));
    recent.remember(image("b"), 8, 4, frame(8, 4));
    // Finding "a" makes it the newest, so the next image forgets "b".
    ASSERT_NE(recent.find("a", 8, 4), nullptr);
    recent.remember(image("c"), 8, 4, frame(8, 4));
    EXPECT_NE(recent.find("a", 8, 4), nullptr);
    EXPECT_NE(recent.find("c", 8, 4), nullptr);
    EXPECT_EQ(recent.find("b", 8, 4), nullptr);
}

TEST(RecentFrames, AViewOfAnotherSizeOrAClearedMemoryFindsNothing) {
    RecentFrames recent;
    recent.remember(image("a"), 8, 4, frame(8, 4));
    // The same bytes stretched for another view are another frame.
    EXPECT_EQ(recent.find("a", 16, 8), nullptr);
    EXPECT_EQ(recent.find("a", 8, 5), nullptr);
    EXPECT_NE(recent.find("a", 8, 4), nullptr);
    recent.clear();
    EXPECT_EQ(recent.find("a", 8, 4), nullptr);
}

}  // namespace
