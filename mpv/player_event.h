// Player events: the coordinator's input, from libmpv's event pump and from
// the page's player messages. Carried by value.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "mpv/metadata.h"

namespace crv::mpv {

// One seekable range of the demuxer cache, in ticks of 100 ns.
struct BufferedRange {
    // Ticks here, but microseconds in Position and Duration: 1.5 s is 15,000,000 as a range bound
    // and 1,500,000 there.
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Lets the fold compare whole range lists and drop a repeated report.
    bool operator==(const BufferedRange&) const = default;
};
inline constexpr std::size_t kMaxBufferedRanges = 8;

enum class EndClass : std::uint8_t {
    Finished = 0,
    // The one class that stops playback even while another load is pending.
    Error = 1,
    Cancelled = 2
};

namespace event {
struct FileLoaded {};
struct LoadRequested {
    // May be empty; the item then never counts as the same one.
    std::string item_id;
};
struct Pause {
    // False is also the request to play, which a freshly loaded file needs before it can reach
    // Playing.
    bool paused = false;
};
struct EndOfFile {
    EndClass end_class = EndClass::Finished;
    std::string error_text;  // only for EndClass::Error
};
struct Seeking {
    bool seeking = false;
};
struct PausedForCache {
    bool paused = false;
};
// Counts as buffering on its own, as PausedForCache does.
struct CoreIdle {
    bool idle = false;
};
struct Position {
    std::int64_t us = 0;
};
struct FrameAvailable {
    // Holds back the start of Video items only.
    bool available = false;
};
struct Speed {
    double speed = 1.0;
};
struct Duration {
    std::int64_t us = 0;
};
struct Fullscreen {
    bool fullscreen = false;
    // Read only when `fullscreen` differs from the current state.
    bool fullscreen_and_maximized = false;
};
struct BufferedRanges {
    std::vector<BufferedRange> ranges;
};
struct DisplayRate {
    double hertz = 0;
};
struct Metadata {
    ItemMetadata metadata;
};
struct Artwork {
    std::string data_url;
};
struct QueueState {
    bool can_go_next = false;
    bool can_go_previous = false;
};
// Moves the position like Position does, and also announces the seek as performed.
struct SeekNotified {
    std::int64_t us = 0;
};
}  // namespace event

using PlayerEvent =
    std::variant<event::FileLoaded, event::LoadRequested, event::Pause, event::EndOfFile, event::Seeking,
                 event::PausedForCache, event::CoreIdle, event::Position, event::FrameAvailable, event::Speed,
                 event::Duration, event::Fullscreen, event::BufferedRanges, event::DisplayRate,
                 event::Metadata, event::Artwork, event::QueueState, event::SeekNotified>;

}  // namespace crv::mpv
