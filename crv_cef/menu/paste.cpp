/*
 * Turns the paste key into a script that inserts the clipboard text. The key callback checks the
 * shortcut and starts the clipboard read, the platform's answer posts a UI task, and that task
 * runs the script in the frame focused by then.
 */
#include "crv_cef/menu/paste.h"

#include <memory>

#include "include/capi/cef_context_menu_handler_capi.h"
#include "crv_cef/menu/focused_frame.h"
#include "crv_cef/tasks.h"
#include "mpv/mpv.h"
#include "platform_abi/platform.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

constexpr int kKeyV = 86;

// The paste task (CEF UI thread).
void insert_text(const LayerPtr& layer, const std::string& text) {
    const Ref<cef_frame_t> frame = focused_frame(*layer);
    if (!frame) {
        return;
    }
    // The frame's own URL is given as the script's source, which CEF uses when it reports script
    // errors.
    const std::string url = cef_cpp::take_utf8(frame->get_url(frame.get()));
    frame->execute_java_script(frame.get(), cef_cpp::String(paste_script(text)).get(),
                               cef_cpp::String(url).get(), 0);
}

}  // namespace

bool take_paste_shortcut(const LayerPtr& layer, const cef_key_event_t& event) {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    const std::uint32_t shortcut = platform.display_server_kind() == platform_abi::kDisplayServerMac
                                       ? EVENTFLAG_COMMAND_DOWN
                                       : EVENTFLAG_CONTROL_DOWN;
    // Shift is not tested, so Ctrl+Shift+V counts as well, while Ctrl+Alt+V goes on to the page.
    // The platform is asked last, for a matching key.
    if (event.type != KEYEVENT_RAWKEYDOWN || (event.modifiers & EVENTFLAG_ALT_DOWN) != 0 ||
        (event.modifiers & shortcut) == 0 || event.windows_key_code != kKeyV ||
        !platform.intercept_paste()) {
        return false;
    }
    // The platform may answer on any thread; the layer may be gone by then.
    platform.read_clipboard_text([weak = std::weak_ptr<CefLayer>(layer)](std::string text) {
        LayerPtr owner = weak.lock();
        if (owner && !text.empty()) {
            post_ui_task([owner, text = std::move(text)] { insert_text(owner, text); });
        }
    });
    // The key is consumed before the text is known, so an empty clipboard pastes nothing.
    return true;
}

std::string paste_script(const std::string& text) {
    // JSON quoting keeps quotes and line breaks inside the literal: hi becomes
    // document.execCommand('insertText',false,"hi");
    return "document.execCommand('insertText',false," + mpv::json_string(text) + ");";
}

}  // namespace crv::cef
