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
    .prepare_player_creation = [](pa::DecorationMode) { set_environment_variable("MPV_WINDOW_ICON", "IDI_ICON1"); },
    .window_ready = [] { return true; },
    .window_maximized_state = [] { return pa::MaximizedState::Unknown; },
    .player_initialized = [] {},
    .run_wait_loop = [](const std::function<pa::WaitStep()>& step) {
        while (step() == pa::WaitStep::Continue) {
        } },
    .window_offset = [] { return std::optional<pa::WindowPosition>(); },
    .player_teardown = [] {},
};

// The page draws context menus itself (context-menu.js).
const pa::MenuRunner kMenuRunner{
    .in_page_menu_scripts = [] { return std::optional<std::uint32_t>(1); },
    .menus_in_page = [] { return true; },
    .show_context_menu = [](pa::ContextMenuRequest request) { pa::show_context_menu_in_page(request); },
};

const pa::PlatformTable kTable{
    .display_server_kind = [] { return pa::kDisplayServerWindows; },
    .integer_query = [] { return std::uint8_t{2}; },
    .server_decoration_support = [] { return std::pair{true, true}; },
    .effective_decorations = [](pa::DecorationMode mode) { return mode == pa::kDecorationsUnset ? pa::kDecorationsServerThemed : mode; },
    .notify_5 = [] {},
    .attach_video_window = attach_video_window,
    .detach_video_window = detach_video_window,
    .final_shutdown = [] {},
    .create_layer = create_layer,
    .destroy_layer = destroy_layer,
    .present_layer_texture = present_layer_texture,
    .present_layer_pixels = present_layer_pixels,
    .resize_layer = resize_layer,
    .set_layer_visible = set_layer_visible,
    .restack_layers = restack_layers,
    .popup_host = popup_host,
    .menu_runner = [] { return &kMenuRunner; },
    .player_window = [] { return &kPlayerWindow; },
    // CEF runs its own UI thread here.
    .message_pump_driver = [] { return static_cast<const pa::MessagePumpDriver*>(nullptr); },
    .media_session = windows_sink::media_session,
    // CEF finds its files next to the executable by itself.
    .cef_paths = [] { return std::optional<pa::CefPaths>(); },
    .set_fullscreen = set_fullscreen,
    .toggle_fullscreen = toggle_fullscreen,
    .window_minimize = window_minimize,
    .window_toggle_maximize = window_toggle_maximize,
    .window_start_move = window_start_move,
    .window_start_resize = window_start_resize,
    .transition_28 = [] {},
    .transition_29 = [] {},
    .transition_30 = [] {},
    .transition_31 = [] {},
    .current_display_scale = current_display_scale,
    .display_scale_at = display_scale_at,
    .scale_or_current = scale_or_current,
    // The player places its window from its geometry option.
    .placement_hint = [](const pa::InitialPlacement&) {},
    .window_position = window_position,
    .window_state_source = window_state_source,
    .player_geometry = [](const pa::InitialPlacement& placement) { return std::optional<std::string>(player_geometry(placement)); },
    .rescale_window_size = pa::rescale_size,
    .fit_to_work_area = fit_to_work_area,
    .notify_41 = [] {},
    .run_main_loop = run_main_loop,
    .quit_main_loop = quit_main_loop,
    .set_cursor = set_cursor,
    .set_sleep_inhibit = set_sleep_inhibit,
    .set_caption_color = set_caption_color,
    .decorations_selectable = [] { return false; },
    // Client-drawn decorations are off: the system draws the frame.
    .has_native_frame = [] { return true; },
    .gpu_compositing_supported = gpu_compositing_supported,
    .notify_50 = [] {},
    .intercept_paste = [] { return true; },
    .read_clipboard_text = [](std::function<void(std::string)> completion) { read_clipboard_text(completion); },
    .notify_53 = [] {},
    .open_external_url = open_external_url,
    .open_folder = open_folder,
    .run_on_ui_thread = [](pa::Action action) { action(); },
    .install_console_handler = install_console_handler,
    .signal_existing_instance = signal_existing_instance,
    .start_instance_listener = start_instance_listener,
    .stop_instance_listener = stop_instance_listener,
};

}  // namespace

}  // namespace crv::windows

namespace crv::platform_abi {

PlatformTable native_platform_table() { return windows::kTable; }

}  // namespace crv::platform_abi
