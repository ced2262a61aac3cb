// The actions every layer answers: the window's controls and the answers of
// the menu its page drew.
#include <cstdint>
#include <string>

#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_actions.h"
#include "crv_cef/hooks.h"
#include "crv_cef/layer_walks.h"
#include "crv_cef/menu/context_menu.h"
#include "platform_abi/platform.h"

namespace crv::cef::actions {

void window_minimize(const PageCall&) { platform_abi::get().window_minimize(); }

void window_toggle_maximize(const PageCall&) { platform_abi::get().window_toggle_maximize(); }

void window_close(const PageCall&) { request_quit_from_page(); }

void window_start_move(const PageCall&) { platform_abi::get().window_start_move(); }

void window_start_resize(const PageCall& c) {
    platform_abi::get().window_start_resize(static_cast<std::uint32_t>(read_number(c.args, 0)));
}

void csd_ready(const PageCall& c) {
    // get_main_frame returns a reference that belongs to the caller; adopting it releases it on
    // return.
    const auto frame = cef_cpp::Ref<cef_frame_t>::adopt(c.browser->get_main_frame(c.browser));
    // The script depends on whether the platform draws a native frame, and runs in the page that
    // has just reported itself ready.
    const std::string script = decoration_script(platform_abi::get().has_native_frame());
    frame->execute_java_script(frame.get(), cef_cpp::String(script).get(),
                               cef_cpp::String("").get(), 0);
}

void menu_item_selected(const PageCall& c) {
    // The size is checked before reading, so a message without an argument gives -1, the same
    // answer as a dismissal. An item number of 3 is passed on as 3.
    answer_page_menu(c.layer, c.args->get_size(c.args) > 0 ? read_number(c.args, 0) : -1);
}

// Dismissal still answers the menu, with -1 for no choice.
void menu_dismissed(const PageCall& c) { answer_page_menu(c.layer, -1); }

}  // namespace crv::cef::actions
