// When the chromium engine takes a target's frames and passes them on.
//
// Chromium sends a screencast frame whenever the page changed, and each is
// acknowledged at once so that the next one is drawn while this one is
// decoded. A browser's frame rate is kept by painting no more often than it
// allows. The screencast drops a change that happens while a frame waits for
// its acknowledgement, and a page that then stays still would show the old
// frame for good: so once frames stop for a while, one screenshot "settles"
// the view.
//
// These are decisions only, on one target's pacing state; the engine keeps
// the state under its lock and does what they decide.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace cef_runtime::chromium {

using PacingClock = std::chrono::steady_clock;

// How long frames must stop before the settling screenshot.
inline constexpr std::chrono::milliseconds kSettleDelay{250};

struct Pacing {
    int frame_rate = 30;  // at least 1
    bool hidden = false;
    bool screencasting = false;
    // The device size last sent to the target (0 × 0: none, or to be sent
    // again whatever it is).
    int device_width = 0;
    int device_height = 0;
    // A settling screenshot is on its way. Chromium puts back, once it has
    // taken one, the device metrics it found when it began: a size sent in
    // between (resized_while_capturing) is undone and is sent again when the
    // screenshot is answered. It is not held back until then: the screenshot
    // may wait for a frame that only the new size brings.
    bool capturing = false;
    bool resized_while_capturing = false;
    std::uint64_t frames = 0;            // screencast frames received so far
    PacingClock::time_point last_paint;  // of the last frame painted
    // Whether the frame painted last came within kSettleDelay of the paint
    // before it: a change can be dropped only while frames follow each
    // other that closely (an isolated change, a caret's blink, is whole).
    bool painted_in_burst = false;
    // The newest frame's image as Chromium encoded it.
    std::shared_ptr<const std::string> newest_image;
};

// A frame whose image is byte for byte the newest one shows nothing new
// (Chromium sends one for every screenshot taken to settle): true for such
// a repeat, which is neither a new frame nor painted; otherwise `image`
// becomes the newest image.
bool repeats_newest_image(Pacing& pacing, std::shared_ptr<const std::string> image);

// Whether the settling screenshot should follow a frame paint_due judged
// due in `interval`: always for a frame put off (the screenshot paints it),
// for one painted now only within a burst of frames.
bool settle_wanted(const Pacing& pacing, std::chrono::milliseconds interval);

// A screencast frame arrived; returns its serial.
std::uint64_t frame_arrived(Pacing& pacing);

// Whether frame `serial` is still the newest one.
bool is_newest(const Pacing& pacing, std::uint64_t serial);

// For frame `serial`: none when a newer frame came; else how long until the
// frame rate allows the next paint (0: paint it now, and the clock starts
// again at `now`).
std::optional<std::chrono::milliseconds> paint_due(Pacing& pacing, std::uint64_t serial,
                                                   PacingClock::time_point now);

// When the settling screenshot of frame `serial` is due: true when no frame
// came since, the screencast runs and no screenshot is on its way; the
// screenshot is then on its way.
bool begin_settle(Pacing& pacing, std::uint64_t serial);

// The settling screenshot was answered; true when the device metrics must
// be sent again (they are then to be sent even though they are the same).
bool end_settle(Pacing& pacing);

// The view now has `width` × `height` device pixels: false when that is
// what the running screencast already has, else the size is taken and must
// be sent.
bool take_device_size(Pacing& pacing, int width, int height);

}  // namespace cef_runtime::chromium
