// The desktop's clipboard for pages of the chromium engine. Headless
// Chromium keeps a clipboard of its own that no other program sees: what a
// page copies or cuts is also offered on the X display's CLIPBOARD, and the
// menu's Paste takes the text from there.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "base/worker_thread.h"
#include "linux/x11_clipboard.h"

namespace cef_runtime::chromium {

class DesktopClipboard {
public:
    DesktopClipboard() = default;
    ~DesktopClipboard();
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;

    // Any thread: what a page copied.
    void offer(std::string text);
    // Any thread: reads the clipboard's text off the caller's thread and
    // calls `completion` there with it, or with nothing when it is empty,
    // unreadable or not valid UTF-8. A read asked for while one runs waits
    // for it.
    void read(std::function<void(std::string text)> completion);

private:
    crv::linux_platform::ClipboardOwner m_owner;
    std::mutex m_mutex;  // guards m_reader
    crv::WorkerThread m_reader;
};

}  // namespace cef_runtime::chromium
