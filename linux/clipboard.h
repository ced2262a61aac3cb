// Reading text from the CLIPBOARD selection.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace crv::linux_platform {

// How long the selection's owner may take to answer.
inline constexpr std::chrono::milliseconds kClipboardWait{2000};

// Asks the owner of CLIPBOARD for its text as UTF-8 and waits for it. Empty
// when nobody owns the selection, the owner has no text or does not answer
// in time, or the text is not valid UTF-8.
std::string read_clipboard_now(std::chrono::milliseconds limit = kClipboardWait);

// Reads on a background thread and calls `completion` there, exactly once.
void read_clipboard_text(std::function<void(std::string text)> completion);

}  // namespace crv::linux_platform
