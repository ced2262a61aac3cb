/*
 * Reads the saved server URL and the settings view once, then sends the pair to each layer's main
 * frame, so layers reached in one call get the same values.
 */
#include "crv_cef/bridge/page_settings.h"

#include "config/settings.h"
#include "crv_cef/bridge/page_call.h"

namespace crv::cef {

void share_page_settings(LayerRegistry& registry) {
    const std::string server_url = config::read_setting(&config::Settings::server_url);
    const std::string view = config::settings_page_view();
    for (const LayerPtr& layer : registry.stacking_list()) {
        // The reference is held for this turn of the loop, so the browser outlives the message
        // sent to it.
        const cef_cpp::Ref<cef_browser_t> browser = layer->browser();
        if (!browser) {
            continue;
        }
        // Built anew for each layer, since CEF takes a message over when it is sent.
        cef_process_message_t* message =
            cef_process_message_create(cef_cpp::String("pageSettings").get());
        const auto list =
            cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        list->set_string(list.get(), 0, cef_cpp::String(server_url).get());
        list->set_string(list.get(), 1, cef_cpp::String(view).get());
        reply_to_main_frame(browser.get(), message);
    }
}

}  // namespace crv::cef
