// The platform interface table: every operating-system service the core uses.
//
// Each platform (linux/, windows/, and the recording fake of the unit tests)
// fills one PlatformTable and start-up installs it as its second step, before
// any other thread exists. The core never calls the operating system except
// through these slots.
//
// Threading: the table is read-only once installed. A slot's comment names
// the thread that calls it: "start-up" is the main thread before the run,
// "run" the main thread during `app::run` and its teardown, "UI" the CEF UI
// thread (browser callbacks and page messages), "host" the browser host's
// layer registry, which works on the run, UI and manager threads, and
// "player" libmpv's event and coordinator threads. The labels say where the
// calls come from, not a promise that they stay there: every slot must be
// safe on any thread, so implementations guard their own state, and they
// call back into the core from a thread of their own only through the hooks
// and completions the core handed them.
//
// Ownership: the table, the sub-tables it hands out and everything they
// point to live until the process ends; nothing is ever uninstalled. Values
// passed in (spans, string views, frames) are borrowed for the call only:
// copy what must outlive it. Callbacks passed in (completions, handlers) are
// owned by the platform from then on.
//
// Errors: slots report failure through their results — false, an empty
// optional or a null pointer — and none of them throws. A slot that cannot
// do anything on a platform does nothing and returns its "no" value; the
// caller decides how to react. Every slot is filled: a platform without the
// service fills it with a do-nothing function, never null.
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

enum class SleepInhibit : std::uint8_t {
    Off = 0,
    System = 1,
    SystemAndDisplay = 2
};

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

enum class MaximizedState : std::uint8_t {
    No = 0,
    Yes = 1,
    Unknown = 2
};
enum class WaitStep : std::uint8_t {
    Continue,
    Stop
};

using CursorType = std::int32_t;  // cef_cursor_type_t
using Action = std::function<void()>;

// The browser's `<select>` popups, for platforms that draw them natively.
struct PopupHost {
    // How many copies of the page's own select-list script a web layer gets
    // (0 or none: the platform shows the popups). Layer creation, UI.
    std::optional<std::uint32_t> (*in_page_select_scripts)();
    // Shows `popup` over `layer`; the platform calls its completion with the
    // chosen index, or not at all when the popup is dismissed. UI.
    void (*show_popup)(LayerHandle layer, const PopupDescription& popup);
    // Hides the popup of `layer`; nothing when none shows. UI.
    void (*hide_popup)(LayerHandle layer);
    // An accelerated paint of the popup; false when it was not shown. UI.
    bool (*present_popup_texture)(LayerHandle layer, const SharedTextureFrame& frame);
    // A software paint of the popup, BGRA rows of `width`; false when it was
    // not shown. UI.
    bool (*present_popup_pixels)(LayerHandle layer, const std::uint8_t* bgra, std::int32_t width,
                                 std::int32_t height);
};

// The browser's context menus.
struct MenuRunner {
    // How many copies of the page's own context-menu script a layer with
    // menus gets (0 or none: no in-page menu). Layer creation, UI.
    std::optional<std::uint32_t> (*in_page_menu_scripts)();
    // True when the page draws the menu (the request carries `run_script`);
    // false when `show_context_menu` draws it natively. UI.
    bool (*menus_in_page)();
    // Shows a menu and answers through the request's completion exactly
    // once, with -1 when nothing was chosen. UI.
    void (*show_context_menu)(ContextMenuRequest request);
};

// The player's window while libmpv creates it; all slots are called during
// start-up, before the run, except `player_teardown`.
struct PlayerWindow {
    // Before libmpv is created, with the saved decorations setting: set up
    // what the player's window needs from the environment. Start-up.
    void (*prepare_player_creation)(DecorationMode mode);
    // True once the player's window exists and can be shown. Start-up, while
    // waiting for the window.
    bool (*window_ready)();
    // Whether the window manager shows the window maximized; Unknown when
    // the platform cannot tell, and the wait then trusts the player. Start-up.
    MaximizedState (*window_maximized_state)();
    // libmpv is created and observed; the window is about to appear. Start-up.
    void (*player_initialized)();
    // Calls `step` until it answers Stop, pumping whatever the platform must
    // pump meanwhile. Start-up.
    void (*run_wait_loop)(const std::function<WaitStep()>& step);
    // Where the window's client area sits inside its frame; none when the
    // platform does not know. Unused by the core; kept for the layout.
    std::optional<WindowPosition> (*window_offset)();
    // The run is over and libmpv is about to go: release what
    // `prepare_player_creation` set up. Run teardown.
    void (*player_teardown)();
};

// For platforms that drive the browser's message loop themselves
// (`message_pump_driver` returns null everywhere else).
struct MessagePumpDriver {
    // The table was just installed; start whatever drives the loop. Start-up.
    void (*on_installed)();
    // The browser asks for its work to be run in `delay_ms` milliseconds
    // (0: as soon as possible). Any thread.
    void (*schedule_work)(std::int64_t delay_ms);
    // True when the platform paces the browsers' frames (external begin
    // frames) rather than letting them paint at their own rate. Any thread.
    bool (*uses_external_begin_frames)();
    // The browsers are closed; stop driving the loop. Run teardown.
    void (*shutdown)();
};

// The desktop's media controls (what plays, and its buttons).
struct MediaSession {
    // The player and the browsers are up: offer the controls. Run.
    void (*start_media_session)();
    // The run ends: withdraw the controls. Run teardown.
    void (*stop_media_session)();
};

// Where the browser finds its helper process and files, when not beside the
// executable.
struct CefPaths {
    std::string subprocess_path;
    std::string framework_dir;
    std::string resources_dir;
    std::string locales_dir;
};

// Reads the player window's state now; safe on any thread.
using WindowStateProvider = WindowStateSnapshot (*)();

// Called by the single-instance listener for every "raise" it receives.
using InstanceHandler = std::function<void()>;

// The table, in its fixed order. Slots the core never calls keep their place
// so that every platform lays the record out the same way; they are numbered
// in the comments, and platforms fill them with designated initialisers in
// this order.
struct PlatformTable {
    // --- Display server and decorations ---

    // Which display server the player and the browser talk to. Any thread.
    DisplayServerKind (*display_server_kind)();  // 1
    // Unused by the core; kept for the table's layout.
    std::uint8_t (*integer_query)();  // 2
    // {server decorations possible, themed server decorations possible};
    // decides which decoration choices the settings page offers. UI.
    std::pair<bool, bool> (*server_decoration_support)();  // 3
    // The decorations the window really gets for the saved `mode`
    // (kDecorationsUnset: the platform's default). Start-up, run and UI.
    DecorationMode (*effective_decorations)(DecorationMode mode);  // 4
    // Unused by the core; kept for the table's layout.
    void (*notify_5)();  // 5

    // --- The video window and its lifetime ---

    // At the start of the run, once libmpv's window exists: find it and lay
    // the platform's input and composition over it. False aborts the run.
    // Run.
    bool (*attach_video_window)();  // 6
    // Undoes `attach_video_window` (ends its input thread); also after a
    // failed attach or start. Run teardown.
    void (*detach_video_window)();  // 7
    // The last call of the process, after libmpv is destroyed. Start-up's end.
    void (*final_shutdown)();  // 8

    // --- Browser layers (compositor surfaces) ---

    // A new surface above the video, hidden and empty; null when the
    // platform cannot compose one (the layer then paints nowhere). Host.
    LayerHandle (*create_layer)();  // 9
    // Frees a surface `create_layer` gave; the handle is dead afterwards.
    // Host.
    void (*destroy_layer)(LayerHandle layer);  // 10
    // Shows an accelerated paint; false when the platform composes no
    // shared textures (the frame is then dropped). UI, in the paint callback.
    bool (*present_layer_texture)(LayerHandle layer, const SharedTextureFrame& frame);  // 11
    // Shows a software paint; the pixels are the browser's and only valid
    // during the call. False when nothing could be shown. UI, in the paint
    // callback.
    bool (*present_layer_pixels)(LayerHandle layer, const PixelFrame& frame);  // 12
    // The layer's browser now paints at `size` physical pixels. Host.
    void (*resize_layer)(LayerHandle layer, WindowSize size);  // 13
    // Shows or hides a surface without destroying it. Host.
    void (*set_layer_visible)(LayerHandle layer, bool visible);  // 14
    // Puts the surfaces in this order, the first at the bottom; surfaces not
    // listed keep their place. Host.
    void (*restack_layers)(std::span<const LayerHandle> bottom_first);  // 15
    // The popup host every layer uses; never null. Layer creation, UI.
    const PopupHost* (*popup_host)();  // 16
    // The context-menu runner every layer uses; never null. Layer creation,
    // UI.
    const MenuRunner* (*menu_runner)();  // 17
    // The player window's start-up slots; never null. Start-up and run.
    const PlayerWindow* (*player_window)();  // 18
    // The browser's message-loop driver; null when the browser runs its own
    // UI thread (multi-threaded message loop). Start-up and run.
    const MessagePumpDriver* (*message_pump_driver)();  // 19
    // The desktop's media controls; never null. Run.
    const MediaSession* (*media_session)();  // 20
    // Where the browser's files are; none: beside the executable. Run,
    // before the browser starts.
    std::optional<CefPaths> (*cef_paths)();  // 21

    // --- Window actions the page or the player asks for ---

    // Enters (true) or leaves fullscreen. Player (a fullscreen change) and UI.
    void (*set_fullscreen)(bool on);  // 22
    // Flips fullscreen (a menu entry or the page's button). UI.
    void (*toggle_fullscreen)();  // 23
    // Minimises the player's window (the page's title bar). UI.
    void (*window_minimize)();  // 24
    // Maximises the window, or restores a maximized one. UI.
    void (*window_toggle_maximize)();  // 25
    // Hands the pointer to the window manager to move the window, as a press
    // on the page's title bar asks. UI.
    void (*window_start_move)();  // 26
    // The same for a resize from `edges` (top 1, bottom 2, left 4, right 8);
    // nothing for no edge or opposite edges. UI.
    void (*window_start_resize)(std::uint32_t edges);  // 27
    // Unused by the core; kept for the table's layout.
    void (*transition_28)();  // 28
    void (*transition_29)();  // 29
    void (*transition_30)();  // 30
    void (*transition_31)();  // 31

    // --- Display scale and window placement ---

    // The scale of the display the window is on; 0 or less when unknown.
    // Player and start-up.
    float (*current_display_scale)();  // 32
    // The scale of the display holding the point (x, y) in desktop
    // coordinates; 0 or less when unknown (the caller takes 1). Start-up.
    float (*display_scale_at)(std::int32_t x, std::int32_t y);  // 33
    // `scale` when it is positive, else the current display's scale. Unused
    // by the core; kept for the table's layout.
    float (*scale_or_current)(float scale);  // 34
    // The placement the window will be created with, for platforms that
    // place it themselves; the others ignore it. Start-up.
    void (*placement_hint)(const InitialPlacement& placement);  // 35
    // The window's top-left corner; none without a window. Unused by the
    // core; kept for the table's layout.
    std::optional<WindowPosition> (*window_position)();  // 36
    // The reader of the window's state; never null. Start-up, run, player.
    WindowStateProvider (*window_state_source)();  // 37
    // The player's geometry option for `placement`; none leaves the size and
    // position to the player. Start-up.
    std::optional<std::string> (*player_geometry)(const InitialPlacement& placement);  // 38
    // The saved logical size carried to `new_scale` from `saved_scale`; none
    // when nothing changes or `skip` (fullscreen, maximized). Run.
    std::optional<WindowSize> (*rescale_window_size)(float new_scale, float saved_scale,
                                                     std::int32_t width, std::int32_t height,
                                                     bool skip);  // 39
    // `rect` clamped into the usable area of its monitor, centred when it has
    // no position; unchanged when no work area is known. Start-up and run.
    WindowRect (*fit_to_work_area)(const WindowRect& rect);  // 40
    // Unused by the core; kept for the table's layout.
    void (*notify_41)();  // 41

    // --- The main loop ---

    // Runs the main loop (window and browser events) until `quit_main_loop`.
    // Run.
    void (*run_main_loop)();  // 42
    // Makes `run_main_loop` return; called once the browsers are closed.
    // UI.
    void (*quit_main_loop)();  // 43

    // --- Desktop services ---

    // Shows the browser's cursor (a cef_cursor_type_t) over the window. Host.
    void (*set_cursor)(CursorType cursor);  // 44
    // Keeps the system and the display awake while media plays; Off lets
    // them sleep again. Player and run teardown.
    void (*set_sleep_inhibit)(SleepInhibit level);  // 45
    // Colours the system-drawn title bar (0xRRGGBB), where the decorations
    // are themed by the server. Run and UI.
    void (*set_caption_color)(std::uint32_t rgb);  // 46
    // True when the settings page may offer a choice of decorations. UI.
    bool (*decorations_selectable)();  // 47
    // True when the system draws the window frame, so the page hides its own
    // title bar. UI.
    bool (*has_native_frame)();  // 48
    // True when layers can be composed from shared textures; false makes the
    // browsers paint in software. Run.
    bool (*gpu_compositing_supported)();  // 49
    // Unused by the core; kept for the table's layout.
    void (*notify_50)();  // 50
    // True when the paste shortcut is handled by reading the clipboard here
    // (`read_clipboard_text`) instead of by the browser. UI.
    bool (*intercept_paste)();  // 51
    // Reads the clipboard's text and calls `completion` with it exactly once,
    // possibly later and on any thread; empty text when there is none. UI.
    void (*read_clipboard_text)(std::function<void(std::string text)> completion);  // 52
    // Unused by the core; kept for the table's layout.
    void (*notify_53)();  // 53
    // Opens a URL in the user's browser; failures are only logged. UI.
    void (*open_external_url)(std::string_view url);  // 54
    // Opens a folder in the user's file manager; failures are only logged. UI.
    void (*open_folder)(std::string_view path);  // 55
    // Runs `action` on the thread that owns the platform's windows and
    // returns once it has run (the caller's own thread where that is the
    // same). Start-up's end.
    void (*run_on_ui_thread)(Action action);  // 56
    // `handler` runs when the user interrupts the program from its terminal
    // (Ctrl+C, hang-up, the console closing), on a thread of the platform's
    // own. Start-up.
    void (*install_console_handler)(Action handler);  // 57

    // --- Single instance ---

    // True when another instance owns `key` and was told to come forward;
    // this launch then exits. Start-up.
    bool (*signal_existing_instance)(std::string_view key);  // 58
    // Listens for later launches with `key`; `handler` runs for each, on the
    // listener's thread. False when the listener could not start (the program
    // runs on, without it). Start-up.
    bool (*start_instance_listener)(std::string_view key, InstanceHandler handler);  // 59
    // Ends the listener for `key`; nothing when none runs. Unused by the
    // core; kept for the table's layout.
    void (*stop_instance_listener)(std::string_view key);  // 60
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
