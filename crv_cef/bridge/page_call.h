// One page message as the page handlers see it, and the tables that map
// message names to actions.
#pragma once

#include <span>
#include <string_view>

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

struct PageMessage {
    std::string_view name;
    PageAction action;
};

// Runs the action named `name`; false when the table has none.
bool run_page_message(std::span<const PageMessage> table, std::string_view name,
                      const PageCall& call);

// Sends `message` (its reference is handed over) to the render process of
// the main frame of `browser`.
void reply_to_main_frame(cef_browser_t* browser, cef_process_message_t* message);

// The actions more than one layer kind has.
void save_server_url_message(const PageCall& call);
void set_setting_value_message(const PageCall& call);

// The tables of each kind.
std::span<const PageMessage> web_messages();
std::span<const PageMessage> overlay_messages();
std::span<const PageMessage> about_messages();

}  // namespace crv::cef
