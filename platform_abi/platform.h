// The platform interface table: every operating-system service the core uses.
//
// Threading: the table is read-only once installed and every operation may be
// called from any thread (main, CEF UI, manager, player event, coordinator and
// the platform's own input thread). Implementations guard their own state.
//
// Ownership: the table and everything it returns live until the process ends.
// Nothing is ever uninstalled.
//
// Errors: operations report failure through their results (booleans, optional
// values); none of them throws. Callers decide how to react.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace crv::platform_abi {

// Which display server the browser and the player should talk to.
using DisplayServerKind = std::uint8_t;
inline constexpr DisplayServerKind kDisplayServerWayland = 0;
inline constexpr DisplayServerKind kDisplayServerX11 = 1;
inline constexpr DisplayServerKind kDisplayServerWindows = 2;
inline constexpr DisplayServerKind kDisplayServerMac = 3;

// Who draws the window frame; also the "windowDecorations" setting.
using DecorationMode = std::uint8_t;
inline constexpr DecorationMode kDecorationsClient = 0;
inline constexpr DecorationMode kDecorationsServer = 1;
inline constexpr DecorationMode kDecorationsServerThemed = 2;
inline constexpr DecorationMode kDecorationsUnset = 255;

enum class SleepInhibit : std::uint8_t { Off = 0, System = 1, SystemAndDisplay = 2 };

// Where and how large the video window should first appear.
struct InitialPlacement {
    bool has_position = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    std::int32_t physical_width = 0;
    std::int32_t physical_height = 0;
    float scale = 1.0F;
    bool maximized = false;
};

struct WindowRect {
    bool has_position = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct WindowPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct WindowStateSnapshot {
    bool size_known = false;
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    std::int32_t physical_width = 0;
    std::int32_t physical_height = 0;
    float scale = 0.0F;
    std::optional<WindowPosition> position;
    bool maximized = false;
    bool fullscreen = false;
};

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A compositor surface for one browser layer; opaque to the core.
struct Layer;
using LayerHandle = Layer*;

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An accelerated paint: a texture shared by the browser, sized by the texture.
struct SharedTextureFrame {
    std::uint64_t format = 0;
    void* shared_handle = nullptr;
};

// A software paint: premultiplied BGRA rows of `width` pixels, and the parts
// of the frame that changed since the previous paint.
struct PixelFrame {
    const std::uint8_t* bgra = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const PixelRect> dirty;
};

// A browser `<select>` popup or context menu position, in logical pixels.
struct PopupDescription {
    std::span<const std::string> labels;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t selected = -1;
    std::function<void(std::int32_t chosen)> completion;
};

struct ContextMenuItem {
    std::int32_t command_id = 0;
    std::string label;
    bool enabled = true;
    bool separator = false;
};

// A context menu to show; either the page draws it (`run_script` and
// `register_completion` are set) or the platform does (only `completion`).
struct ContextMenuRequest {
    std::span<const ContextMenuItem> items;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::function<void(std::string script)> run_script;
    std::function<void(std::function<void(std::int32_t)> completion)> register_completion;
    std::function<void(std::int32_t command_id)> completion;
};

enum class MaximizedState : std::uint8_t { No = 0, Yes = 1, Unknown = 2 };
enum class WaitStep : std::uint8_t { Continue, Stop };

using CursorType = std::int32_t;  // cef_cursor_type_t
using Action = std::function<void()>;

struct PopupHost {
    std::optional<std::uint32_t> (*in_page_select_scripts)();
    void (*show_popup)(LayerHandle layer, const PopupDescription& popup);
    void (*hide_popup)(LayerHandle layer);
    bool (*present_popup_texture)(LayerHandle layer, const SharedTextureFrame& frame);
    bool (*present_popup_pixels)(LayerHandle layer, const std::uint8_t* bgra, std::int32_t width,
                                 std::int32_t height);
};

struct MenuRunner {
    std::optional<std::uint32_t> (*in_page_menu_scripts)();
    bool (*menus_in_page)();
    void (*show_context_menu)(ContextMenuRequest request);
};

struct PlayerWindow {
    void (*prepare_player_creation)(DecorationMode mode);
    bool (*window_ready)();
    MaximizedState (*window_maximized_state)();
    void (*player_initialized)();
    void (*run_wait_loop)(const std::function<WaitStep()>& step);
    std::optional<WindowPosition> (*window_offset)();
    void (*player_teardown)();
};

struct MessagePumpDriver {
    void (*on_installed)();
    void (*schedule_work)(std::int64_t delay_ms);
    bool (*uses_external_begin_frames)();
    void (*shutdown)();
};

struct MediaSession {
    void (*start_media_session)();
    void (*stop_media_session)();
};

struct CefPaths {
    std::string subprocess_path;
    std::string framework_dir;
    std::string resources_dir;
    std::string locales_dir;
};

using WindowStateProvider = WindowStateSnapshot (*)();

// Called by the single-instance listener for every "raise" it receives.
using InstanceHandler = std::function<void()>;

// The table, in its fixed order. Slots the core never calls keep their place
// so that every platform lays the record out the same way.
struct PlatformTable {
    DisplayServerKind (*display_server_kind)();                                   // 1
    std::uint8_t (*integer_query)();                                              // 2
    std::pair<bool, bool> (*server_decoration_support)();                         // 3
    DecorationMode (*effective_decorations)(DecorationMode mode);                 // 4
    void (*notify_5)();                                                           // 5
    bool (*attach_video_window)();                                                // 6
    void (*detach_video_window)();                                                // 7
    void (*final_shutdown)();                                                     // 8
    LayerHandle (*create_layer)();                                                // 9
    void (*destroy_layer)(LayerHandle layer);                                     // 10
    bool (*present_layer_texture)(LayerHandle layer, const SharedTextureFrame& frame);  // 11
    bool (*present_layer_pixels)(LayerHandle layer, const PixelFrame& frame);     // 12
    void (*resize_layer)(LayerHandle layer, WindowSize size);                     // 13
    void (*set_layer_visible)(LayerHandle layer, bool visible);                   // 14
    void (*restack_layers)(std::span<const LayerHandle> bottom_first);            // 15
    const PopupHost* (*popup_host)();                                             // 16
    const MenuRunner* (*menu_runner)();                                           // 17
    const PlayerWindow* (*player_window)();                                       // 18
    const MessagePumpDriver* (*message_pump_driver)();                            // 19
    const MediaSession* (*media_session)();                                       // 20
    std::optional<CefPaths> (*cef_paths)();                                       // 21
    void (*set_fullscreen)(bool on);                                              // 22
    void (*toggle_fullscreen)();                                                  // 23
    void (*window_minimize)();                                                    // 24
    void (*window_toggle_maximize)();                                             // 25
    void (*window_start_move)();                                                  // 26
    void (*window_start_resize)(std::uint32_t edges);                             // 27
    void (*transition_28)();                                                      // 28
    void (*transition_29)();                                                      // 29
    void (*transition_30)();                                                      // 30
    void (*transition_31)();                                                      // 31
    float (*current_display_scale)();                                             // 32
    float (*display_scale_at)(std::int32_t x, std::int32_t y);                    // 33
    float (*scale_or_current)(float scale);                                       // 34
    void (*placement_hint)(const InitialPlacement& placement);                    // 35
    std::optional<WindowPosition> (*window_position)();                           // 36
    WindowStateProvider (*window_state_source)();                                 // 37
    std::optional<std::string> (*player_geometry)(const InitialPlacement& placement);  // 38
    std::optional<WindowSize> (*rescale_window_size)(float new_scale, float saved_scale,
                                                     std::int32_t width, std::int32_t height,
                                                     bool skip);                  // 39
    WindowRect (*fit_to_work_area)(const WindowRect& rect);                       // 40
    void (*notify_41)();                                                          // 41
    void (*run_main_loop)();                                                      // 42
    void (*quit_main_loop)();                                                     // 43
    void (*set_cursor)(CursorType cursor);                                        // 44
    void (*set_sleep_inhibit)(SleepInhibit level);                                // 45
    void (*set_caption_color)(std::uint32_t rgb);                                 // 46
    bool (*decorations_selectable)();                                             // 47
    bool (*has_native_frame)();                                                   // 48
    bool (*gpu_compositing_supported)();                                          // 49
    void (*notify_50)();                                                          // 50
    bool (*intercept_paste)();                                                    // 51
    void (*read_clipboard_text)(std::function<void(std::string text)> completion);  // 52
    void (*notify_53)();                                                          // 53
    void (*open_external_url)(std::string_view url);                              // 54
    void (*open_folder)(std::string_view path);                                   // 55
    void (*run_on_ui_thread)(Action action);                                      // 56
    void (*install_console_handler)(Action handler);                              // 57
    bool (*signal_existing_instance)(std::string_view key);                       // 58
    bool (*start_instance_listener)(std::string_view key, InstanceHandler handler);  // 59
    void (*stop_instance_listener)(std::string_view key);                         // 60
};

// Stores the table for the rest of the process. A second call is fatal.
void install(const PlatformTable& table);

// The installed table. Calling it before `install` is fatal.
const PlatformTable& get();

// Whether the installed platform drives the browsers' frames itself
// (external begin frames) rather than letting them paint at their own rate.
bool drives_begin_frames();

// True once `install` has run; lets code that may run before start-up step 2
// (the fatal-error hook) avoid the fatal `get`.
bool installed();

}  // namespace crv::platform_abi
