// One page message as its action sees it.
#pragma once

#include "include/capi/cef_process_message_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// Borrowed for the duration of the call.
struct PageCall {
    const LayerPtr& layer;
    cef_list_value_t* args;  // may be null
    cef_browser_t* browser;  // may be null
};

using PageAction = void (*)(const PageCall& call);

// Sends `message` (its reference is handed over) to the render process of
// the main frame of `browser`.
void reply_to_main_frame(cef_browser_t* browser, cef_process_message_t* message);

}  // namespace crv::cef
