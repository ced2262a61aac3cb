// How a page's call arguments travel in a process message: one list entry
// per argument, at the argument's position, then the URL of the page that
// sent the message as the last entry.
//
// The browser process judges a message by the page that sent it. The frame it
// is handed shows whatever the page has navigated to by the time the message
// is handled, so the render side adds the URL it had when sending, after
// everything the page passed: the page chooses its arguments, never the
// last entry.
#pragma once

#include <cstddef>
#include <string>

#include "include/capi/cef_browser_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_v8_capi.h"
#include "include/capi/cef_values_capi.h"

namespace crv::cef {

// Booleans, 32-bit integers, other numbers and strings (UTF-16 as the page
// holds it) are set at `index`; undefined, null, objects, arrays and
// functions set nothing there. Borrows `value`.
void put_argument(cef_list_value_t* list, std::size_t index, cef_v8_value_t* value);

// Render side: appends the frame's URL to the message's arguments and sends
// the message to the browser process. Borrows both.
void send_to_browser(cef_frame_t* frame, cef_process_message_t* message);

// Browser side: what the page passed, without the sender's URL.
struct SentArguments {
    cef_cpp::Ref<cef_list_value_t> arguments;  // a writable copy; never null
    std::string sender_url;                    // "" when the message carried none
};
SentArguments split_sender_url(cef_list_value_t* received);

}  // namespace crv::cef
