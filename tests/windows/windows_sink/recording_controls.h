// Media controls that write down every call as a line of text.
#pragma once

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <vector>

#include "windows_sink/media_controls.h"

namespace crv::windows_sink {

// Each override turns its arguments into one line, and the lines keep the order of the calls. A
// sink thread may record while the test thread takes.
class RecordingControls : public MediaControls {
public:
    void set_status(PlaybackStatus status) override {
        // Indexed by the enum's numeric value, so the order here must match PlaybackStatus.
        static const char* const names[] = {"Playing", "Paused", "Stopped"};
        add(fmt::format("status {}", names[static_cast<int>(status)]));
    }
    void show(const DisplayFields& f) override {
        // A missing track number or subtitle prints as a bare dash; a present subtitle is quoted,
        // so an empty one stays distinguishable.
        add(fmt::format("show {} '{}' '{}' '{}' track={} subtitle={}", f.music ? "music" : "video", f.title, f.artist,
                        f.album, f.track_number ? std::to_string(*f.track_number) : "-",
                        f.subtitle ? "'" + *f.subtitle + "'" : "-"));
    }
    void clear() override { add("clear"); }
    void show_thumbnail(std::span<const std::uint8_t> image) override {
        // The bytes are copied unchanged as characters, so the image bytes of "ABC" give
        // "thumbnail ABC".
        add("thumbnail " + std::string(image.begin(), image.end()));
    }
    void update_timeline(const Timeline& t) override {
        add(fmt::format("timeline {} {} {} {} {}", t.start, t.end, t.position, t.min_seek, t.max_seek));
    }
    void set_queue_buttons(bool next, bool previous) override {
        add(fmt::format("queue next={} previous={}", next, previous));
    }

    // Leaves the list empty, so the next expectation sees only the calls made since.
    std::vector<std::string> take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_calls, {});
    }

private:
    void add(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_mutex;  // guards m_calls
    std::vector<std::string> m_calls;
};

}  // namespace crv::windows_sink
