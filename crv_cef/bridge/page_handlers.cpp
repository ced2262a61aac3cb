#include "crv_cef/bridge/page_handlers.h"

#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_call.h"
#include "crv_cef/bridge/page_settings.h"
#include "config/settings.h"
#include "mpv/player_slot.h"

namespace crv::cef {

bool run_page_message(std::span<const PageMessage> table, std::string_view name,
                      const PageCall& call) {
    for (const PageMessage& entry : table) {
        if (entry.name == name) {
            entry.action(call);
            return true;
        }
    }
    return false;
}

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

void save_server_url_message(const PageCall& call) {
    config::set_server_url(read_text(call.args, 0));
    config::save_settings();
    share_page_settings(call.layer->registry());
}

void set_setting_value_message(const PageCall& call) {
    config::set_page_value(read_text(call.args, 0), read_text(call.args, 1),
                           read_optional_text(call.args, 2));
    share_page_settings(call.layer->registry());
}

void install_page_handler(const LayerPtr& layer, LayerKind kind) {
    std::span<const PageMessage> table;
    switch (kind) {
        case LayerKind::Web: table = web_messages(); break;
        case LayerKind::Overlay: table = overlay_messages(); break;
        case LayerKind::About: table = about_messages(); break;
    }
    const bool needs_player = kind == LayerKind::Web;
    layer->set_page_message_handler([table, needs_player](const LayerPtr& owner,
                                                          const std::string& name,
                                                          cef_list_value_t* args,
                                                          cef_browser_t* browser) {
        // The web client's messages all assume a player; before it exists
        // and after it is gone they are left unhandled.
        if (needs_player && mpv::player_handle() == nullptr) {
            return false;
        }
        return run_page_message(table, name, PageCall{owner, args, browser});
    });
}

}  // namespace crv::cef
