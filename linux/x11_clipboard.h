// The CLIPBOARD selection of the X display: reading its text, and holding it
// with a text of ours for other programs to read.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "base/worker_thread.h"

namespace crv::linux_platform {

// How long the selection's owner may take to answer.
inline constexpr std::chrono::milliseconds kClipboardWait{2000};
// A text larger than this is neither read from the clipboard nor offered.
inline constexpr std::size_t kClipboardTextLimit = 16 * 1024 * 1024;

// Asks the owner of CLIPBOARD for its text (UTF8_STRING) and waits for it,
// the pieces of a large one included. Empty when nobody owns the selection,
// the owner has no text, does not answer within `limit` or offers more than
// `max_bytes`. The bytes are the owner's: they may not be valid UTF-8.
std::string read_clipboard_bytes(Display* display, std::chrono::milliseconds limit = kClipboardWait,
                                 std::size_t max_bytes = kClipboardTextLimit);

// Holds CLIPBOARD with texts of ours: a thread "crv-clipboard" with a
// connection of its own answers other programs' requests until one of them
// takes the selection or this object ends. It sleeps between requests.
class ClipboardOwner {
public:
    ClipboardOwner() = default;
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Any thread: takes CLIPBOARD with `text` (UTF-8) and returns once the
    // display knows, so a read that follows gets it. False without a display
    // or for a text above the limit.
    bool offer(std::string text);

private:
    void serve(Display* display, int wake_fd);
    void wake();

    std::mutex m_mutex;               // guards the records below
    std::condition_variable m_taken;  // the thread took the selection with the new text
    std::string m_text;
    bool m_new_text = false;
    bool m_stop = false;
    bool m_display_gone = false;
    int m_wake_fd = -1;
    WorkerThread m_thread;
};

}  // namespace crv::linux_platform
