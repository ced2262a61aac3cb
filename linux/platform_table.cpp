// The Linux (X11) platform table. Browser layers are composed over libmpv's
// own window as the player's overlays, fed by software paints; input comes
// from an input window laid over that window; window changes go through the
// player's properties and the window manager's standard requests.
#include "linux/clipboard.h"
#include "linux/console_handler.h"
#include "linux/desktop_inhibit.h"
#include "linux/desktop_open.h"
#include "linux/display_session.h"
#include "linux/input_window.h"
#include "linux/main_loop.h"
#include "linux/monitors.h"
#include "linux/move_resize.h"
#include "linux/mpris_session.h"
#include "linux/player_window_x11.h"
#include "linux/single_instance.h"
#include "linux/video_window.h"
#include "linux/window_ops.h"
#include "linux/window_raise.h"
#include "linux/window_state.h"
#include "linux/x11_display.h"
#include "linux/x11_errors.h"
#include "logging/logging.h"
#include "platform_abi/native_platform.h"
#include "platform_abi/page_menu.h"
#include "platform_abi/placement.h"

namespace crv::linux_platform {

namespace pa = platform_abi;

namespace {

const pa::PlayerWindow kPlayerWindow{
    [](pa::DecorationMode) { prepare_player_display(); },
    player_window_ready,
    player_window_maximized_state,
    [] {},
    wait_for_player_window,
    [] { return std::optional<pa::WindowPosition>(); },
    [] {},
};

// The page draws its own <select> lists (select-menu.js), so the browser's
// popup widget has nothing to show here.
const pa::PopupHost kPopupHost{
    [] { return std::optional<std::uint32_t>(1); },
    [](pa::LayerHandle, const pa::PopupDescription&) {},
    [](pa::LayerHandle) {},
    [](pa::LayerHandle, const pa::SharedTextureFrame&) { return false; },
    [](pa::LayerHandle, const std::uint8_t*, std::int32_t, std::int32_t) { return false; },
};

const pa::MenuRunner kMenuRunner{
    [] { return std::optional<std::uint32_t>(1); },
    [] { return true; },
    [](pa::ContextMenuRequest request) { pa::show_context_menu_in_page(request); },
};

}  // namespace

}  // namespace crv::linux_platform

namespace crv::platform_abi {

PlatformTable native_platform_table() {
    namespace lp = crv::linux_platform;
    // The table comes first at start-up, before anything talks to X. Losing
    // the display ends the program as a hang-up of its terminal would.
    lp::install_x_error_handlers([] {
        CRV_ERROR("platform", "Lost the connection to the X display; quitting");
        lp::post_console_event();
    });
    PlatformTable t{};
    t.display_server_kind = [] { return kDisplayServerX11; };
    t.integer_query = [] { return std::uint8_t{kDisplayServerX11}; };
    t.server_decoration_support = [] { return std::pair{true, false}; };
    // The window manager draws the frame of libmpv's window unless asked not to.
    t.effective_decorations = [](DecorationMode mode) {
        return mode == kDecorationsUnset ? kDecorationsServer : mode;
    };
    t.notify_5 = [] {};
    t.attach_video_window = lp::attach_video_window;
    t.detach_video_window = lp::detach_video_window;
    t.final_shutdown = [] {};
    t.create_layer = [] { return lp::compositor().create_layer(); };
    t.destroy_layer = [](LayerHandle layer) { lp::compositor().destroy_layer(layer); };
    t.present_layer_texture = [](LayerHandle, const SharedTextureFrame&) { return false; };
    t.present_layer_pixels = [](LayerHandle layer, const PixelFrame& frame) {
        return lp::compositor().present(layer, frame);
    };
    t.resize_layer = [](LayerHandle layer, WindowSize size) { lp::compositor().resize(layer, size); };
    t.set_layer_visible = [](LayerHandle layer, bool visible) { lp::compositor().set_visible(layer, visible); };
    t.restack_layers = [](std::span<const LayerHandle> layers) { lp::compositor().restack(layers); };
    t.popup_host = [] { return &lp::kPopupHost; };
    t.menu_runner = [] { return &lp::kMenuRunner; };
    t.player_window = [] { return &lp::kPlayerWindow; };
    t.message_pump_driver = [] { return static_cast<const MessagePumpDriver*>(nullptr); };
    t.media_session = lp::mpris_media_session;
    t.cef_paths = [] { return std::optional<CefPaths>(); };
    t.set_fullscreen = lp::set_fullscreen;
    t.toggle_fullscreen = lp::toggle_fullscreen;
    t.window_minimize = lp::minimize;
    t.window_toggle_maximize = lp::toggle_maximize;
    t.window_start_move = [] { lp::input_window().start_move_resize(lp::kMoveDirection); };
    t.window_start_resize = [](std::uint32_t edges) {
        if (const std::optional<long> direction = lp::resize_direction(edges)) {
            lp::input_window().start_move_resize(*direction);
        }
    };
    t.transition_28 = [] {};
    t.transition_29 = [] {};
    t.transition_30 = [] {};
    t.transition_31 = [] {};
    t.current_display_scale = lp::current_display_scale;
    t.display_scale_at = [](std::int32_t, std::int32_t) { return lp::desktop_scale(); };
    t.scale_or_current = [](float scale) { return scale > 0 ? scale : lp::current_display_scale(); };
    // libmpv places its window from the geometry option; nothing else to do.
    t.placement_hint = [](const InitialPlacement&) {};
    t.window_position = lp::player_window_position;
    t.window_state_source = [] { return static_cast<WindowStateProvider>(lp::window_state_snapshot); };
    t.player_geometry = [](const InitialPlacement& placement) {
        return std::optional<std::string>(format_player_geometry(placement));
    };
    t.rescale_window_size = rescale_size;
    t.fit_to_work_area = lp::fit_to_monitor_work_area;
    t.notify_41 = [] {};
    t.run_main_loop = [] { lp::main_loop().run(); };
    t.quit_main_loop = [] { lp::main_loop().quit(); };
    t.set_cursor = [](CursorType cursor) { lp::input_window().set_cursor(cursor); };
    t.set_sleep_inhibit = lp::set_desktop_inhibit;
    t.set_caption_color = [](std::uint32_t) {};
    t.decorations_selectable = [] { return false; };
    t.has_native_frame = [] { return true; };
    t.gpu_compositing_supported = [] { return false; };
    t.notify_50 = [] {};
    t.intercept_paste = [] { return true; };
    t.read_clipboard_text = lp::read_clipboard_text;
    t.notify_53 = [] {};
    t.open_external_url = [](std::string_view url) { lp::open_with_desktop(url); };
    t.open_folder = [](std::string_view path) { lp::open_with_desktop(path); };
    t.run_on_ui_thread = [](Action action) { action(); };
    t.install_console_handler = lp::install_console_handler;
    t.signal_existing_instance = lp::signal_existing_instance;
    // A second launch brings this one's window forward.
    t.start_instance_listener = [](std::string_view key, InstanceHandler handler) {
        return lp::start_instance_listener(key, [handler = std::move(handler)] {
            lp::raise_player_window();
            handler();
        });
    };
    t.stop_instance_listener = lp::stop_instance_listener;
    return t;
}

}  // namespace crv::platform_abi
