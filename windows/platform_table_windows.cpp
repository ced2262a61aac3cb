// The Windows platform table. Browser layers are composed over the player's
// video window with Direct3D 11 and DirectComposition (compositor.h); input
// comes from the input window laid over it; window changes go through the
// player's properties (window_state.h); the media session shows what plays
// in the system's media overlay (windows_sink/).
#include "base/environment.h"
#include "platform_abi/native_platform.h"
#include "platform_abi/page_menu.h"
#include "platform_abi/placement.h"
#include "windows/compositor.h"
#include "windows/desktop_services.h"
#include "windows/main_loop.h"
#include "windows/placement.h"
#include "windows/single_instance.h"
#include "windows/window_state.h"
#include "windows_sink/media_session.h"

namespace crv::windows {

namespace pa = platform_abi;

namespace {

const pa::PlayerWindow kPlayerWindow{
    // The player takes its window's icon from the executable's icon resource.
    [](pa::DecorationMode) { set_environment_variable("MPV_WINDOW_ICON", "IDI_ICON1"); },
    [] { return true; },
    [] { return pa::MaximizedState::Unknown; },
    [] {},
    [](const std::function<pa::WaitStep()>& step) {
        while (step() == pa::WaitStep::Continue) {
        }
    },
    [] { return std::optional<pa::WindowPosition>(); },
    [] {},
};

// The page draws context menus itself (context-menu.js).
const pa::MenuRunner kMenuRunner{
    [] { return std::optional<std::uint32_t>(1); },
    [] { return true; },
    [](pa::ContextMenuRequest request) { pa::show_context_menu_in_page(request); },
};

}  // namespace

}  // namespace crv::windows

namespace crv::platform_abi {

PlatformTable native_platform_table() {
    namespace w = crv::windows;
    PlatformTable t{};
    t.display_server_kind = [] { return kDisplayServerWindows; };
    t.integer_query = [] { return std::uint8_t{2}; };
    t.server_decoration_support = [] { return std::pair{true, true}; };
    t.effective_decorations = [](DecorationMode mode) {
        return mode == kDecorationsUnset ? kDecorationsServerThemed : mode;
    };
    t.notify_5 = [] {};
    t.attach_video_window = w::attach_video_window;
    t.detach_video_window = w::detach_video_window;
    t.final_shutdown = [] {};
    t.create_layer = w::create_layer;
    t.destroy_layer = w::destroy_layer;
    t.present_layer_texture = w::present_layer_texture;
    t.present_layer_pixels = w::present_layer_pixels;
    t.resize_layer = w::resize_layer;
    t.set_layer_visible = w::set_layer_visible;
    t.restack_layers = w::restack_layers;
    t.popup_host = w::popup_host;
    t.menu_runner = [] { return &w::kMenuRunner; };
    t.player_window = [] { return &w::kPlayerWindow; };
    // CEF runs its own UI thread here.
    t.message_pump_driver = [] { return static_cast<const MessagePumpDriver*>(nullptr); };
    t.media_session = crv::windows_sink::media_session;
    // CEF finds its files next to the executable by itself.
    t.cef_paths = [] { return std::optional<CefPaths>(); };
    t.set_fullscreen = w::set_fullscreen;
    t.toggle_fullscreen = w::toggle_fullscreen;
    t.window_minimize = w::window_minimize;
    t.window_toggle_maximize = w::window_toggle_maximize;
    t.window_start_move = w::window_start_move;
    t.window_start_resize = w::window_start_resize;
    t.transition_28 = [] {};
    t.transition_29 = [] {};
    t.transition_30 = [] {};
    t.transition_31 = [] {};
    t.current_display_scale = w::current_display_scale;
    t.display_scale_at = w::display_scale_at;
    t.scale_or_current = w::scale_or_current;
    // The player places its window from its geometry option.
    t.placement_hint = [](const InitialPlacement&) {};
    t.window_position = w::window_position;
    t.window_state_source = w::window_state_source;
    t.player_geometry = [](const InitialPlacement& placement) {
        return std::optional<std::string>(w::player_geometry(placement));
    };
    t.rescale_window_size = rescale_size;
    t.fit_to_work_area = [](const WindowRect& rect) { return w::fit_to_work_area(rect); };
    t.notify_41 = [] {};
    t.run_main_loop = w::run_main_loop;
    t.quit_main_loop = w::quit_main_loop;
    t.set_cursor = w::set_cursor;
    t.set_sleep_inhibit = w::set_sleep_inhibit;
    t.set_caption_color = w::set_caption_color;
    t.decorations_selectable = [] { return false; };
    // Client-drawn decorations are off: the system draws the frame.
    t.has_native_frame = [] { return true; };
    t.gpu_compositing_supported = w::gpu_compositing_supported;
    t.notify_50 = [] {};
    t.intercept_paste = [] { return true; };
    t.read_clipboard_text = [](std::function<void(std::string)> completion) {
        w::read_clipboard_text(completion);
    };
    t.notify_53 = [] {};
    t.open_external_url = w::open_external_url;
    t.open_folder = w::open_folder;
    t.run_on_ui_thread = [](Action action) { action(); };
    t.install_console_handler = w::install_console_handler;
    t.signal_existing_instance = w::signal_existing_instance;
    t.start_instance_listener = w::start_instance_listener;
    t.stop_instance_listener = w::stop_instance_listener;
    return t;
}

}  // namespace crv::platform_abi
