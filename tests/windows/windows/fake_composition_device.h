// A composition device that draws nothing: it names every object it makes,
// writes each call to a journal, counts the objects still alive, fails the
// calls a test asks it to, and can hold a present until the test lets go.
// Textures made from pixels keep them, so a test sees what was presented.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "windows/composition_device.h"

namespace crv::windows::testing {

// Shared between a test and the device it handed to the compositor, which
// owns the device itself.
struct FakeDeviceState {
    std::mutex mutex;  // guards everything below
    std::condition_variable changed;
    std::vector<std::string> journal;
    int live_objects = 0;
    int next_visual = 0;
    int next_swap_chain = 0;
    // Failures to give, by call: "create_visual", "add_visual", "create_swap_chain",
    // "resize_swap_chain", "open_shared_texture", "create_texture", "copy_and_present".
    // After `skip` calls that succeed, `times` calls fail (-1: all).
    struct Failure {
        int skip = 0;
        int times = 0;
    };
    std::map<std::string, Failure> failures;
    // The image each swap chain (by name) last presented, BGRA; empty for a
    // shared texture, whose pixels the fake does not have.
    std::map<std::string, std::vector<std::uint8_t>> presented;
    // While set, copy_and_present waits until it is cleared.
    bool hold_presents = false;
    bool present_waiting = false;

    void fail(const std::string& call, int times = -1, int skip = 0);
    std::vector<std::string> take_journal();
    int live();
    std::vector<std::uint8_t> presented_by(const std::string& swap_chain);
};

// A shared handle for the fake: the frame size is written in the pointer
// (width in the high half, height in the low half).
void* texture_handle(std::int32_t width, std::int32_t height);

std::unique_ptr<CompositionDevice> make_fake_device(std::shared_ptr<FakeDeviceState> state);

}  // namespace crv::windows::testing
