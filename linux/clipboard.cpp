/*
 * Reads the clipboard over a display connection opened for that one read, either on the caller's
 * thread or as a background job that passes the text to the completion.
 */
#include "linux/clipboard.h"

#include <utility>

#include "base/utf8.h"
#include "linux/background_jobs.h"
#include "linux/x11_connection.h"

namespace crv::linux_platform {

std::string read_clipboard_now(std::chrono::milliseconds limit, std::size_t max_bytes) {
    const DisplayConnection display = open_display();
    if (!display) {
        return {};
    }
    std::string text = read_clipboard_bytes(display.get(), limit, max_bytes);
    return valid_utf8(text) ? text : std::string();
}

void read_clipboard_text(std::function<void(std::string text)> completion) {
    if (!completion) {
        return;
    }
    // Without a display the completion still runs, with an empty text.
    run_in_background("crv-clipboard", [completion = std::move(completion)] { completion(read_clipboard_now()); });
}

}  // namespace crv::linux_platform
