// The last two images a target's screencast painted, as Chromium encoded
// them and as they were decoded. A page that flips between two images, a
// caret blinking in a field, sends each of them again and again: an image
// seen lately is painted again without decoding it.
//
// Not thread-safe: the engine keeps one per target under its lock.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "cef/src/chromium/png_frame.h"

namespace cef_runtime::chromium {

class RecentFrames {
public:
    // The frame decoded from `encoded` for a view of `width` x `height`
    // device pixels, when it is one of the last two; it becomes the newest.
    std::shared_ptr<const BgraFrame> find(const std::string& encoded, int width, int height);
    // `frame`, decoded from `encoded` for a view of `width` x `height`,
    // becomes the newest; the older of the two is forgotten.
    void remember(std::shared_ptr<const std::string> encoded, int width, int height,
                  std::shared_ptr<const BgraFrame> frame);
    // Forgets both (a hidden view paints nothing for a while).
    void clear() { m_entries = {}; }

private:
    struct Entry {
        std::shared_ptr<const std::string> encoded;
        int width = 0;
        int height = 0;
        std::shared_ptr<const BgraFrame> frame;
    };
    std::array<Entry, 2> m_entries;  // newest first
};

}  // namespace cef_runtime::chromium
