/*
 * Offers copied text through m_owner and reads the clipboard on a worker thread, one read at a
 * time.
 */
#include "cef/src/chromium/desktop_clipboard.h"

#include <utility>

#include "cef/cpp/cef_cpp.h"
#include "linux/x11_connection.h"

namespace cef_runtime::chromium {

DesktopClipboard::~DesktopClipboard() {
    const std::lock_guard lock(m_mutex);
    m_reader.join();
}

void DesktopClipboard::offer(std::string text) { m_owner.offer(std::move(text)); }

void DesktopClipboard::read(std::function<void(std::string text)> completion) {
    const std::lock_guard lock(m_mutex);
    // The caller waits here, holding the lock, until the previous read and its completion are
    // done. A completion must therefore not call read, which would join its own thread.
    m_reader.join();
    m_reader = crv::WorkerThread("cef-clipboard", [completion = std::move(completion)] {
        std::string bytes;
        if (const auto display = crv::linux_platform::open_display()) {
            bytes = crv::linux_platform::read_clipboard_bytes(display.get());
        }
        // Through UTF-16 and back: only valid UTF-8 survives.
        completion(cef_cpp::to_utf8(cef_cpp::String(bytes).get()));
    });
}

}  // namespace cef_runtime::chromium
