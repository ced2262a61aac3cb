/*
 * Turns the platform's input events into calls on a CEF browser. Each handler looks up the
 * receiving layer afresh, so a change of focus takes effect with the next event and nothing is
 * cached here. Key, mouse and focus events go to the browser host, while back and forward go to
 * the browser itself. The functions keep no state of their own; the process's layer registry is
 * their only source.
 */
#include "crv_cef/input_bridge.h"

#include "crv_cef/registry.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;
using platform_abi::KeyEvent;
using platform_abi::MouseButton;

// The layer that receives input, if there is one.
LayerPtr input_layer() {
    // The registry pointer can be null, in which case there is no layer and the event ends here.
    const LayerRegistry* registry = LayerRegistry::process();
    return registry != nullptr ? registry->focused_layer() : nullptr;
}

// The host of the browser that receives input, if there is one.
Ref<cef_browser_host_t> input_host() {
    // The returned reference keeps the host object alive for the whole call, even if the layer
    // drops its browser meanwhile.
    const LayerPtr layer = input_layer();
    return layer ? layer->host() : Ref<cef_browser_host_t>{};
}

cef_mouse_event_t mouse_event(std::int32_t x, std::int32_t y, std::uint32_t modifiers) {
    return cef_mouse_event_t{x, y, modifiers};
}

// The kind is cast, not mapped, so the platform's key kinds must have the same numeric values as
// CEF's key event types.
void key_event(const KeyEvent& event) {
    if (const Ref<cef_browser_host_t> host = input_host()) {
        cef_key_event_t key{};
        // CEF's C API reads the structure's size to know which layout the caller was built with,
        // so it must be set.
        key.size = sizeof key;
        key.type = static_cast<cef_key_event_type_t>(event.kind);
        key.modifiers = event.modifiers;
        key.windows_key_code = event.windows_key_code;
        key.native_key_code = event.native_key_code;
        key.is_system_key = event.is_system_key ? 1 : 0;
        key.character = event.character;
        key.unmodified_character = event.unmodified_character;
        host->send_key_event(host.get(), &key);
    }
}

// The button is cast straight to CEF's type, so the two enumerations must keep equal values. A
// press and its release arrive as two calls that differ in `mouse_up`.
void mouse_click(std::int32_t x, std::int32_t y, std::uint32_t modifiers, MouseButton button,
                 bool mouse_up, std::int32_t click_count) {
    if (const Ref<cef_browser_host_t> host = input_host()) {
        const cef_mouse_event_t event = mouse_event(x, y, modifiers);
        host->send_mouse_click_event(host.get(), &event,
                                     static_cast<cef_mouse_button_type_t>(button),
                                     mouse_up ? 1 : 0, click_count);
    }
}

void mouse_move(std::int32_t x, std::int32_t y, std::uint32_t modifiers, bool mouse_leave) {
    if (const Ref<cef_browser_host_t> host = input_host()) {
        const cef_mouse_event_t event = mouse_event(x, y, modifiers);
        host->send_mouse_move_event(host.get(), &event, mouse_leave ? 1 : 0);
    }
}

void mouse_wheel(std::int32_t x, std::int32_t y, std::uint32_t modifiers, std::int32_t delta_x,
                 std::int32_t delta_y) {
    if (const Ref<cef_browser_host_t> host = input_host()) {
        const cef_mouse_event_t event = mouse_event(x, y, modifiers);
        host->send_mouse_wheel_event(host.get(), &event, delta_x, delta_y);
    }
}

void focus_changed(bool focused) {
    if (const Ref<cef_browser_host_t> host = input_host()) {
        host->set_focus(host.get(), focused ? 1 : 0);
    }
}

// Asks for the browser and not its host, because history commands belong to the browser. The
// explicit empty reference covers the case without a layer.
void navigate(bool forward) {
    const LayerPtr layer = input_layer();
    if (const Ref<cef_browser_t> browser = layer ? layer->browser() : Ref<cef_browser_t>{}) {
        if (forward) {
            browser->go_forward(browser.get());
        } else {
            browser->go_back(browser.get());
        }
    }
}

}  // namespace

// The initialiser is positional, so its order must follow the fields of `BrowserBridge`. The last
// slot gets an action that does nothing, so it can still be called.
platform_abi::BrowserBridge input_bridge() {
    return platform_abi::BrowserBridge{key_event, mouse_click, mouse_move, mouse_wheel,
                                       focus_changed, navigate, [] {}};
}

}  // namespace crv::cef
