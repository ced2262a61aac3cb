// Reading the desktop's clipboard text for the platform table.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "linux/x11_clipboard.h"

namespace crv::linux_platform {

// The CLIPBOARD text as UTF-8, waiting up to `limit` for its owner. Empty
// when nobody owns the selection, the owner has no text, does not answer in
// time or offers more than `max_bytes`, or the text is not valid UTF-8.
std::string read_clipboard_now(std::chrono::milliseconds limit = kClipboardWait,
                               std::size_t max_bytes = kClipboardTextLimit);

// Reads on a background thread and calls `completion` there, exactly once.
void read_clipboard_text(std::function<void(std::string text)> completion);

}  // namespace crv::linux_platform
