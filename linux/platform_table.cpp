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

// Readiness, maximized state and the wait loop are the hooks with work to do here. Preparing the
// player ignores the decoration mode, since only the display needs setting up at that point.
// `window_offset` gives an empty optional rather than (0, 0), so a caller can tell "no offset"
// from an offset of zero.
const pa::PlayerWindow kPlayerWindow{
    .prepare_player_creation = [](pa::DecorationMode) { prepare_player_display(); },
    .window_ready = player_window_ready,
    .window_maximized_state = player_window_maximized_state,
    .player_initialized = [] {},
    .run_wait_loop = wait_for_player_window,
    .window_offset = [] { return std::optional<pa::WindowPosition>(); },
    .player_teardown = [] {},
};

// The page draws its own <select> lists (select-menu.js), so the browser's
// popup widget has nothing to show here.
const pa::PopupHost kPopupHost{
    .in_page_select_scripts = [] { return std::optional<std::uint32_t>(1); },
    .show_popup = [](pa::LayerHandle, const pa::PopupDescription&) {},
    .hide_popup = [](pa::LayerHandle) {},
    .present_popup_texture = [](pa::LayerHandle, const pa::SharedTextureFrame&) { return false; },
    .present_popup_pixels = [](pa::LayerHandle, const std::uint8_t*, std::int32_t, std::int32_t) { return false; },
};

// Context menus are drawn by the page too: `menus_in_page` says so, and `show_context_menu` hands
// the request to the shared in-page helper instead of opening a native menu. The two answers
// belong together; a native menu here would also need `menus_in_page` to return false.
const pa::MenuRunner kMenuRunner{
    .in_page_menu_scripts = [] { return std::optional<std::uint32_t>(1); },
    .menus_in_page = [] { return true; },
    .show_context_menu = [](pa::ContextMenuRequest request) { pa::show_context_menu_in_page(request); },
};

// Turns the dragged edges into a direction for the window manager's move-resize request. A
// combination of edges without a direction yields an empty optional, and then no resize starts.
// Moving the window takes the same path through the input window, with the constant
// `kMoveDirection` in place of a computed one.
void start_window_resize(std::uint32_t edges) {
    if (const std::optional<long> direction = resize_direction(edges)) {
        input_window().start_move_resize(*direction);
    }
}

// A second launch brings this one's window forward.
bool listen_for_second_launches(std::string_view key, pa::InstanceHandler handler) {
    // The table's listener entry points at this wrapper, not at `start_instance_listener` itself,
    // so each listener started through the table raises the window before its own handler runs.
    // The handler is moved into the callback, which keeps it alive after this function has
    // returned.
    return start_instance_listener(key, [handler = std::move(handler)] {
        raise_player_window();
        handler();
    });
}

// Designated initializers must follow the order in which the members are declared, so a new entry
// goes at its member's place. The compositor, input window and main loop are reached inside
// lambdas, at the time of the call, so building the table touches none of them. Paints arrive as
// pixels only: the texture entries return false, in step with `gpu_compositing_supported`.
// `run_on_ui_thread` runs the action at once on the calling thread. `scale_or_current` keeps a
// positive scale, so 1.5 stays 1.5, while 0 is replaced by the current display scale.
const pa::PlatformTable kTable{
    .display_server_kind = [] { return pa::kDisplayServerX11; },
    .integer_query = [] { return std::uint8_t{pa::kDisplayServerX11}; },
    .server_decoration_support = [] { return std::pair{true, false}; },
    // The window manager draws the frame of libmpv's window unless asked not to.
    .effective_decorations = [](pa::DecorationMode mode) { return mode == pa::kDecorationsUnset ? pa::kDecorationsServer : mode; },
    .notify_5 = [] {},
    .attach_video_window = attach_video_window,
    .detach_video_window = detach_video_window,
    .final_shutdown = [] {},
    .create_layer = [] { return compositor().create_layer(); },
    .destroy_layer = [](pa::LayerHandle layer) { compositor().destroy_layer(layer); },
    .present_layer_texture = [](pa::LayerHandle, const pa::SharedTextureFrame&) { return false; },
    .present_layer_pixels = [](pa::LayerHandle layer, const pa::PixelFrame& frame) { return compositor().present(layer, frame); },
    .resize_layer = [](pa::LayerHandle layer, pa::WindowSize size) { compositor().resize(layer, size); },
    .set_layer_visible = [](pa::LayerHandle layer, bool visible) { compositor().set_visible(layer, visible); },
    .restack_layers = [](std::span<const pa::LayerHandle> layers) { compositor().restack(layers); },
    .popup_host = [] { return &kPopupHost; },
    .menu_runner = [] { return &kMenuRunner; },
    .player_window = [] { return &kPlayerWindow; },
    .message_pump_driver = [] { return static_cast<const pa::MessagePumpDriver*>(nullptr); },
    .media_session = mpris_media_session,
    .cef_paths = [] { return std::optional<pa::CefPaths>(); },
    .set_fullscreen = set_fullscreen,
    .toggle_fullscreen = toggle_fullscreen,
    .window_minimize = minimize,
    .window_toggle_maximize = toggle_maximize,
    .window_start_move = [] { input_window().start_move_resize(kMoveDirection); },
    .window_start_resize = start_window_resize,
    .transition_28 = [] {},
    .transition_29 = [] {},
    .transition_30 = [] {},
    .transition_31 = [] {},
    .current_display_scale = current_display_scale,
    .display_scale_at = [](std::int32_t, std::int32_t) { return desktop_scale(); },
    .scale_or_current = [](float scale) { return scale > 0 ? scale : current_display_scale(); },
    // libmpv places its window from the geometry option; nothing else to do.
    .placement_hint = [](const pa::InitialPlacement&) {},
    .window_position = player_window_position,
    .window_state_source = [] { return static_cast<pa::WindowStateProvider>(window_state_snapshot); },
    .player_geometry = [](const pa::InitialPlacement& placement) { return std::optional<std::string>(pa::format_player_geometry(placement)); },
    .rescale_window_size = pa::rescale_size,
    .fit_to_work_area = fit_to_monitor_work_area,
    .notify_41 = [] {},
    .run_main_loop = [] { main_loop().run(); },
    .quit_main_loop = [] { main_loop().quit(); },
    .set_cursor = [](pa::CursorType cursor) { input_window().set_cursor(cursor); },
    .set_sleep_inhibit = set_desktop_inhibit,
    .set_caption_color = [](std::uint32_t) {},
    .decorations_selectable = [] { return false; },
    .has_native_frame = [] { return true; },
    .gpu_compositing_supported = [] { return false; },
    .notify_50 = [] {},
    .intercept_paste = [] { return true; },
    .read_clipboard_text = read_clipboard_text,
    .notify_53 = [] {},
    .open_external_url = [](std::string_view url) { open_with_desktop(url); },
    .open_folder = [](std::string_view path) { open_with_desktop(path); },
    .run_on_ui_thread = [](pa::Action action) { action(); },
    .install_console_handler = install_console_handler,
    .signal_existing_instance = signal_existing_instance,
    .start_instance_listener = listen_for_second_launches,
    .stop_instance_listener = stop_instance_listener,
};

// Losing the display ends the program as a hang-up of its terminal would.
void quit_when_the_display_is_lost() {
    // Xlib's default handlers end the process on the spot, for an ordinary protocol error as well
    // as for a lost connection, so ours replace them. The callback does not stop the main loop
    // itself: it logs and posts the console event, which makes this way out share the path of a
    // terminal hang-up.
    install_x_error_handlers([] {
        CRV_ERROR("platform", "Lost the connection to the X display; quitting");
        post_console_event();
    });
}

}  // namespace

}  // namespace crv::linux_platform

namespace crv::platform_abi {

// Xlib's error handlers belong to the process, not to one connection, so installing them once here
// covers the connections opened later.
PlatformTable native_platform_table() {
    // The table comes first at start-up, before anything talks to X.
    linux_platform::quit_when_the_display_is_lost();
    // The caller gets a copy. The popup, menu and player window tables it leads to are constants
    // with static lifetime, so their pointers stay valid for as long as the program runs.
    return linux_platform::kTable;
}

}  // namespace crv::platform_abi
