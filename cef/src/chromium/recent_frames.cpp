/*
 * A two-slot cache looked up by encoded bytes and view size: a hit moves to slot 0, and remember
 * pushes out slot 1.
 */
#include "cef/src/chromium/recent_frames.h"

#include <utility>

namespace cef_runtime::chromium {

std::shared_ptr<const BgraFrame> RecentFrames::find(const std::string& encoded, int width, int height) {
    for (std::size_t at = 0; at < m_entries.size(); ++at) {
        const Entry& entry = m_entries[at];
        // An unused slot holds null pointers, so the frame check must precede the dereference of
        // encoded; the long string comparison comes last.
        if (entry.frame != nullptr && entry.width == width && entry.height == height && *entry.encoded == encoded) {
            if (at != 0) {
                std::swap(m_entries[0], m_entries[at]);
            }
            return m_entries[0].frame;
        }
    }
    return nullptr;
}

void RecentFrames::remember(std::shared_ptr<const std::string> encoded, int width, int height,
                            std::shared_ptr<const BgraFrame> frame) {
    m_entries[1] = std::move(m_entries[0]);
    m_entries[0] = {std::move(encoded), width, height, std::move(frame)};
}

}  // namespace cef_runtime::chromium
