// A real player on a private X server with the Linux platform attached to its
// window, for the platform's integration tests. The suite boots one player
// with a 320 × 240 window at the screen's top-left corner; a recording
// browser bridge collects what the input window sends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace crv::linux_platform::testing {

// Every bridge call as one line: "key raw 0x41 mods=0 sys=0", "char 0x61",
// "click left down 10,20 count=1 mods=16", "move 5,6 mods=0", "leave",
// "wheel 5,6 0,120", "focus 1", "navigate back".
class BridgeRecorder {
public:
    static void clear();
    static std::vector<std::string> lines();
    // Waits until the recorded lines contain `line`.
    static bool wait_for(const std::string& line);
    static void record(std::string line);
};

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

class LivePlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The colour (0xRRGGBB) of a pixel of the player's window as the X server has it.
    static std::uint32_t pixel_at(int x, int y);
    // The player's window.
    static unsigned long video_window();
};

}  // namespace crv::linux_platform::testing
