#include "crv_cef/bridge/page_handlers.h"

#include "config/settings.h"
#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_actions.h"
#include "crv_cef/bridge/page_settings.h"
#include "crv_cef/catalogue.h"
#include "crv_cef/hooks.h"
#include "mpv/mpv.h"

namespace crv::cef {

void reply_to_main_frame(cef_browser_t* browser, cef_process_message_t* message) {
    const auto owned = cef_cpp::Ref<cef_process_message_t>::adopt(message);
    if (browser == nullptr) {
        return;
    }
    const auto frame = cef_cpp::Ref<cef_frame_t>::adopt(browser->get_main_frame(browser));
    if (frame) {
        frame->send_process_message(frame.get(), PID_RENDERER, owned.share());
    }
}

namespace {

// Runs the action of `name` when one of `answering` answers it.
bool run_native_function(LayerSet answering, std::string_view name, const PageCall& call) {
    const NativeFunction* function = find_native_function(name);
    if (function == nullptr || function->action == nullptr || !function->answered_by(answering)) {
        return false;
    }
    function->action(call);
    return true;
}

}  // namespace

namespace actions {

void save_server_url(const PageCall& call) {
    const std::string url = read_text(call.args, 0);
    config::set_server_url(url);
    config::save_settings();
    share_page_settings(call.layer->registry());
    // Forgetting the server in the web client (its settings' reset) shows
    // the connection screen at once, not at the next start.
    if (url.empty() && layer_kind(call.layer->name()) == LayerKind::Web) {
        request_connection_screen();
    }
}

void set_setting_value(const PageCall& call) {
    config::set_page_value(read_text(call.args, 0), read_text(call.args, 1),
                           read_optional_text(call.args, 2));
    share_page_settings(call.layer->registry());
}

}  // namespace actions

bool run_window_message(const LayerPtr& layer, std::string_view name, cef_list_value_t* args,
                        cef_browser_t* browser) {
    return run_native_function(kEveryLayer | kMenuLayers, name, PageCall{layer, args, browser});
}

void install_page_handler(const LayerPtr& layer, LayerKind kind) {
    const LayerSet answering = layer_set_of(kind);
    const bool needs_player = kind == LayerKind::Web;
    layer->set_page_message_handler([answering, needs_player](const LayerPtr& owner,
                                                              const std::string& name,
                                                              cef_list_value_t* args,
                                                              cef_browser_t* browser) {
        // The web client's messages all assume a player; before it exists
        // and after it is gone they are left unhandled.
        if (needs_player && mpv::player_handle() == nullptr) {
            return false;
        }
        return run_native_function(answering, name, PageCall{owner, args, browser});
    });
}

}  // namespace crv::cef
