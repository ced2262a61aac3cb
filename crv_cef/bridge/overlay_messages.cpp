// The connection overlay's actions: the saved server, the reachability
// check and handing the window to the main layer.
#include <string>

#include "config/settings.h"
#include "corvanta/probe.h"
#include "crv_cef/bridge/app_context.h"
#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_actions.h"
#include "crv_cef/bridge/page_settings.h"
#include "crv_cef/bridge/window_colour.h"
#include "crv_cef/registry.h"
#include "logging/logging.h"

namespace crv::cef::actions {

namespace {

// The caller owns the one reference returned and gives it up by passing the message to
// `reply_to_main_frame`.
cef_process_message_t* new_message(const char* name) {
    return cef_process_message_create(cef_cpp::String(name).get());
}

void set_text(cef_list_value_t* list, std::size_t index, const std::string& text) {
    list->set_string(list, index, cef_cpp::String(text).get());
}

}  // namespace

void get_saved_server_url(const PageCall& c) {
    cef_process_message_t* reply = new_message("savedServerUrl");
    // The list is a view of the message's own arguments with a separate reference: writing to it
    // fills the message, which must be done before the reply is sent.
    const auto list = cef_cpp::Ref<cef_list_value_t>::adopt(reply->get_argument_list(reply));
    set_text(list.get(), 0, config::read_setting(&config::Settings::server_url));
    reply_to_main_frame(c.browser, reply);
}

void navigate_main(const PageCall& c) {
    const std::string url = read_text(c.args, 0);
    CRV_INFO("CEF", "Overlay: navigateMain {}", url);
    // The address is stored and saved before the settings are shared and the page is loaded, and
    // it is kept even when there is no main layer to load it.
    config::set_server_url(url);
    config::save_settings();
    share_page_settings(c.layer->registry());
    if (const LayerPtr main = main_layer()) {
        main->navigate(url);
    }
}

void dismiss_overlay(const PageCall&) {
    CRV_INFO("CEF", "Overlay: dismissOverlay");
    if (const LayerPtr main = main_layer()) {
        main->registry().bring_to_front(main);
    }
    // Runs with or without a main layer.
    enable_window_colour();
}

void check_server_connectivity(const PageCall& c) {
    // Without an address or a browser to answer, no check starts and no result is sent.
    if (argument_count(c.args) == 0 || c.browser == nullptr) {
        return;
    }
    // The answer goes to the browser that asked, whatever it shows by then.
    const auto sender = cef_cpp::Ref<cef_browser_t>::retain(c.browser);
    // The hook holds its own browser reference, because `c.browser` is borrowed for this call only
    // and the result arrives later.
    corvanta::start_check(
        read_text(c.args, 0),
        [sender](const corvanta::ConnectivityResult& result) {
            cef_process_message_t* reply = new_message("serverConnectivityResult");
            const auto list =
                cef_cpp::Ref<cef_list_value_t>::adopt(reply->get_argument_list(reply));
            // The address goes back unchanged, so the page can tell which of its checks this
            // answers.
            set_text(list.get(), 0, result.address);
            list->set_bool(list.get(), 1, result.success ? 1 : 0);
            // After a failure this repeats the address, so only argument 1 tells the outcome.
            set_text(list.get(), 2, result.resolved_url);
            reply_to_main_frame(sender.get(), reply);
        },
        pending_probe_slot());
}

void cancel_server_connectivity(const PageCall&) {
    // The slot is null before `install_app_context`. Whether anything was pending is ignored: the
    // main layer is reset either way.
    if (const auto slot = pending_probe_slot()) {
        slot->cancel_pending();
    }
    // A page that was loading from the abandoned server must not stay
    // behind in the main layer.
    if (const LayerPtr main = main_layer()) {
        main->reset_browser();
    }
}

}  // namespace crv::cef::actions
