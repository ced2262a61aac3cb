/*
 * Provides a platform whose operations write text lines to two logs and reply from a settable set
 * of answers. The constant tables hold captureless lambdas that reach the single FakePlatform
 * through the(), whose first call also installs kTable, so nothing here is in place until a test
 * calls the() or reset(). General operations go to calls(), layer and popup drawing to
 * layer_calls(), and several to both. One mutex guards the logs, the answers and the stored
 * callbacks; the getters return copies, so a test can inspect them while other threads keep
 * recording.
 */
#include "tests/support/fake_platform.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform_abi/page_menu.h"
#include "platform_abi/placement.h"


namespace crv::testing {

namespace pa = platform_abi;

namespace {

FakePlatform& fake() { return FakePlatform::the(); }
// Returns a fresh copy on each call, so a change made with set_answers shows in the next
// operation, even through tables the core already holds.
FakePlatformAnswers answers() { return fake().answers(); }
void record(std::string call) { fake().record(std::move(call)); }

std::uint32_t number(pa::LayerHandle surface) { return FakePlatform::surface_number(surface); }
void record_layer(std::string call) { fake().record_layer(std::move(call)); }

const pa::PopupHost kPopupHost{
    .in_page_select_scripts = [] { return answers().in_page_select_scripts; },
    .show_popup = [](pa::LayerHandle, const pa::PopupDescription& popup) {
        // A popup at 10,20 of 100x50 with the second of the labels a and b selected logs
        // "show_popup(10,20 100x50 selected=1 labels=a|b)", if selected counts from 0.
        record(fmt::format("show_popup({},{} {}x{} selected={} labels={})", popup.x, popup.y,
                           popup.width, popup.height, popup.selected,
                           fmt::join(popup.labels, "|")));
        // Kept but not called here. Hiding the popup does not clear it, so a test can still fetch
        // it until the next show_popup or reset.
        fake().set_popup_completion(popup.completion); },
    .hide_popup = [](pa::LayerHandle surface) {
        record("hide_popup");
        record_layer(fmt::format("hide_popup {}", number(surface))); },
    .present_popup_texture = [](pa::LayerHandle surface, const pa::SharedTextureFrame& frame) {
        record_layer(fmt::format("present_popup_texture {} handle={} format={}", number(surface),
                                 frame.shared_handle, frame.format));
        return true; },
    .present_popup_pixels = [](pa::LayerHandle surface, const std::uint8_t*, std::int32_t width, std::int32_t height) {
        // The pixel pointer is ignored; the log holds the size but nothing about the content.
        record_layer(fmt::format("present_popup_pixels {} {}x{}", number(surface), width, height));
        return true; },
};

// The core gets this driver only when external_message_pump is set in the answers. schedule_work
// logs the delay and runs nothing, so a test has to do the pumping itself.
const pa::MessagePumpDriver kPumpDriver{
    .on_installed = [] { record("pump_installed"); },
    .schedule_work = [](std::int64_t delay) { record(fmt::format("schedule_work({})", delay)); },
    .uses_external_begin_frames = [] { return answers().external_begin_frames; },
    .shutdown = [] { record("pump_shutdown"); },
};

const pa::MenuRunner kMenuRunner{
    .in_page_menu_scripts = [] { return answers().in_page_menu_scripts; },
    .menus_in_page = [] { return true; },
    .show_context_menu = [](pa::ContextMenuRequest request) {
        // Logged before the request is passed on, so this line comes ahead of anything that the
        // in-page menu causes to be recorded.
        record(fmt::format("show_context_menu({},{})", request.x, request.y));
        pa::show_context_menu_in_page(request); },
};

const pa::PlayerWindow kPlayerWindow{
    .prepare_player_creation = [](pa::DecorationMode mode) { record(fmt::format("prepare_player_creation({})", mode)); },
    .window_ready = [] { return answers().window_ready; },
    .window_maximized_state = [] { return answers().maximized_state; },
    .player_initialized = [] { record("player_initialized"); },
    .run_wait_loop = [](const std::function<pa::WaitStep()>& step) {
        record("run_wait_loop");
        // Calls step back to back without sleeping or handling events, so the loop ends only when
        // step returns something other than Continue.
        while (step() == pa::WaitStep::Continue) {
        } },
    .window_offset = [] { return std::optional<pa::WindowPosition>(); },
    .player_teardown = [] { record("player_teardown"); },
};

const pa::MediaSession kMediaSession{
    .start_media_session = [] { record("start_media_session"); },
    .stop_media_session = [] { record("stop_media_session"); },
};

// Designated initialisers must follow the order in which PlatformTable declares its members, so a
// new operation has to go in at its declared place.
const pa::PlatformTable kTable{
    .display_server_kind = [] { return answers().display_server_kind; },
    .integer_query = [] { return std::uint8_t{2}; },
    .server_decoration_support = [] { return std::pair{true, true}; },
    .effective_decorations = [](pa::DecorationMode mode) { return mode == pa::kDecorationsUnset ? pa::kDecorationsServerThemed : mode; },
    .notify_5 = [] {},
    .attach_video_window = [] {
        record("attach_video_window");
        return answers().attach_video_window; },
    .detach_video_window = [] { record("detach_video_window"); },
    .final_shutdown = [] { record("final_shutdown"); },
    .create_layer = [] {
        // The call log gets the bare name and the layer log adds the surface number, so a test can
        // check either the sequence of operations or which surface each one touched.
        record("create_layer");
        if (!answers().layer_surfaces) {
            record_layer("create_layer none");
            // No number is used up on this path: if the answers later allow surfaces, the first is
            // still 1. The cast gives both return statements the same type, which the lambda's
            // deduced return type requires.
            return static_cast<pa::LayerHandle>(nullptr);
        }
        const std::uint32_t surface = fake().next_surface_number();
        record_layer(fmt::format("create_layer {}", surface));
        // The handle is just the number stored as a pointer value and points at no object, so
        // surface 1 is the handle with value 1. It must not be dereferenced, only passed back to
        // these operations.
        return reinterpret_cast<pa::LayerHandle>(static_cast<std::uintptr_t>(surface)); },
    .destroy_layer = [](pa::LayerHandle surface) {
        record("destroy_layer");
        record_layer(fmt::format("destroy_layer {}", number(surface))); },
    .present_layer_texture = [](pa::LayerHandle surface, const pa::SharedTextureFrame& frame) {
        record_layer(fmt::format("present_texture {} handle={} format={}", number(surface),
                                 frame.shared_handle, frame.format));
        return true; },
    .present_layer_pixels = [](pa::LayerHandle surface, const pa::PixelFrame& frame) {
        // dirty is the number of entries in the frame's dirty list, not their positions or sizes.
        record_layer(fmt::format("present_pixels {} {}x{} dirty={}", number(surface), frame.width,
                                 frame.height, frame.dirty.size()));
        return true; },
    .resize_layer = [](pa::LayerHandle surface, pa::WindowSize size) {
        record(fmt::format("resize_layer({}x{})", size.width, size.height));
        record_layer(fmt::format("resize_layer {} {}x{}", number(surface), size.width, size.height)); },
    .set_layer_visible = [](pa::LayerHandle surface, bool visible) {
        record(fmt::format("set_layer_visible({})", visible));
        record_layer(fmt::format("set_layer_visible {} {}", number(surface), visible)); },
    .restack_layers = [](std::span<const pa::LayerHandle> layers) {
        record(fmt::format("restack_layers({})", layers.size()));
        std::string order;
        for (const pa::LayerHandle surface : layers) {
            // Handles 2 and 1, in that order, log "restack_layers 2,1", while the call log above
            // has just the count, "restack_layers(2)". An empty span leaves the layer line ending
            // in a space.
            order += fmt::format("{}{}", order.empty() ? "" : ",", number(surface));
        }
        record_layer("restack_layers " + order); },
    .popup_host = [] { return &kPopupHost; },
    .menu_runner = [] { return &kMenuRunner; },
    .player_window = [] { return &kPlayerWindow; },
    .message_pump_driver = [] { return answers().external_message_pump ? &kPumpDriver
                                                                       : static_cast<const pa::MessagePumpDriver*>(nullptr); },
    .media_session = [] { return &kMediaSession; },
    .cef_paths = [] { return std::optional<pa::CefPaths>(); },
    .set_fullscreen = [](bool on) { record(fmt::format("set_fullscreen({})", on)); },
    .toggle_fullscreen = [] { record("toggle_fullscreen"); },
    .window_minimize = [] { record("window_minimize"); },
    .window_toggle_maximize = [] { record("window_toggle_maximize"); },
    .window_start_move = [] { record("window_start_move"); },
    .window_start_resize = [](std::uint32_t edges) { record(fmt::format("window_start_resize({})", edges)); },
    .transition_28 = [] {},
    .transition_29 = [] {},
    .transition_30 = [] {},
    .transition_31 = [] {},
    .current_display_scale = [] { return answers().display_scale; },
    .display_scale_at = [](std::int32_t x, std::int32_t y) {
        // The position shows up in the log but does not affect the answer: every point has the
        // same scale.
        record(fmt::format("display_scale_at({},{})", x, y));
        return answers().display_scale; },
    .scale_or_current = [](float scale) { return scale > 0 ? scale : answers().display_scale; },
    .placement_hint = [](const pa::InitialPlacement& p) { record(fmt::format("placement_hint({},{},{},{}x{},{}x{},{})", p.has_position, p.x, p.y,
                                                                             p.logical_width, p.logical_height, p.physical_width, p.physical_height,
                                                                             p.maximized)); },
    .window_position = [] { return answers().window_state.position; },
    .window_state_source = []() -> pa::WindowStateProvider {
        // The provider reads the answers each time it is called, so a core that fetched it earlier
        // still sees a window_state set afterwards.
        return [] { return answers().window_state; };
    },
    .player_geometry = [](const pa::InitialPlacement& p) {
        // A physical size of 1280x720 at 40,30 gives "1280x720+40+30", and "1280x720" without a
        // position. The plus signs are fixed, so an x of -5 is written "+-5".
        std::string text = fmt::format("{}x{}", p.physical_width, p.physical_height);
        if (p.has_position) {
            text += fmt::format("+{}+{}", p.x, p.y);
        }
        return std::optional<std::string>(text); },
    .rescale_window_size = [](float, float, std::int32_t, std::int32_t, bool) { return std::optional<pa::WindowSize>(); },
    .fit_to_work_area = [](const pa::WindowRect& rect) {
        record(fmt::format("fit_to_work_area({},{},{},{}x{})", rect.has_position, rect.x, rect.y,
                           rect.width, rect.height));
        // Only the width and height of the work area reach the fitting function; its x and y are
        // dropped.
        const pa::WindowRect area = answers().work_area;
        return pa::fit_rect_to_work_area(rect, pa::WindowSize{area.width, area.height}); },
    .notify_41 = [] {},
    .run_main_loop = [] { record("run_main_loop"); },
    .quit_main_loop = [] { record("quit_main_loop"); },
    .set_cursor = [](pa::CursorType cursor) { record(fmt::format("set_cursor({})", cursor)); },
    .set_sleep_inhibit = [](pa::SleepInhibit level) { record(fmt::format("set_sleep_inhibit({})", static_cast<int>(level))); },
    .set_caption_color = [](std::uint32_t rgb) { record(fmt::format("set_caption_color({:06x})", rgb)); },
    .decorations_selectable = [] { return answers().decorations_selectable; },
    .has_native_frame = [] { return answers().has_native_frame; },
    .gpu_compositing_supported = [] { return answers().gpu_compositing_supported; },
    .notify_50 = [] {},
    .intercept_paste = [] { return answers().intercept_paste; },
    .read_clipboard_text = [](std::function<void(std::string)> completion) {
        record("read_clipboard_text");
        // The completion runs before this call returns, on the caller's thread, so the caller must
        // not hold a lock that its completion takes.
        completion(answers().clipboard_text); },
    .notify_53 = [] {},
    .open_external_url = [](std::string_view url) { record(fmt::format("open_external_url({})", url)); },
    .open_folder = [](std::string_view path) { record(fmt::format("open_folder({})", path)); },
    .run_on_ui_thread = [](pa::Action action) { action(); },
    .install_console_handler = [](pa::Action handler) {
        record("install_console_handler");
        fake().set_console_handler(std::move(handler)); },
    .signal_existing_instance = [](std::string_view key) {
        record(fmt::format("signal_existing_instance({})", key));
        return answers().signal_existing_instance; },
    .start_instance_listener = [](std::string_view key, pa::InstanceHandler) {
        record(fmt::format("start_instance_listener({})", key));
        return answers().start_instance_listener; },
    .stop_instance_listener = [](std::string_view key) { record(fmt::format("stop_instance_listener({})", key)); },
};

}  // namespace

FakePlatform& FakePlatform::the() {
    // Creation and installation share one static initialiser, so they happen once even when
    // several threads arrive first together. The object is not deleted, which keeps it usable for
    // operations called while the process shuts down.
    static FakePlatform* instance = [] {
        auto* created = new FakePlatform();
        pa::install(kTable);
        return created;
    }();
    return *instance;
}

FakePlatform& FakePlatform::reset() {
    FakePlatform& platform = the();
    // Fields are assigned directly because the setters lock this same non-recursive mutex and
    // would deadlock here. Surface numbers start over, so a handle kept from before the reset can
    // equal a new one.
    std::lock_guard lock(platform.m_mutex);
    platform.m_calls.clear();
    platform.m_answers = FakePlatformAnswers{};
    platform.m_console_handler.reset();
    platform.m_layer_calls.clear();
    platform.m_surfaces = 0;
    platform.m_popup_completion = nullptr;
    return platform;
}

std::function<void(std::int32_t)> FakePlatform::popup_completion() const {
    std::lock_guard lock(m_mutex);
    // The copy lets a test call the completion with the mutex free; otherwise any operation it
    // triggered would block on recording.
    return m_popup_completion;
}

void FakePlatform::set_popup_completion(std::function<void(std::int32_t)> completion) {
    std::lock_guard lock(m_mutex);
    m_popup_completion = std::move(completion);
}

std::vector<std::string> FakePlatform::layer_calls() const {
    std::lock_guard lock(m_mutex);
    return m_layer_calls;
}

void FakePlatform::record_layer(std::string call) {
    std::lock_guard lock(m_mutex);
    m_layer_calls.push_back(std::move(call));
}

std::uint32_t FakePlatform::next_surface_number() {
    std::lock_guard lock(m_mutex);
    // Incremented before it is returned, so the first surface is 1 and 0 is left for the null
    // handle.
    return ++m_surfaces;
}

std::uint32_t FakePlatform::surface_number(platform_abi::LayerHandle surface) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(surface));
}

std::vector<std::string> FakePlatform::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakePlatform::record(std::string call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

FakePlatformAnswers FakePlatform::answers() const {
    std::lock_guard lock(m_mutex);
    return m_answers;
}

void FakePlatform::set_answers(FakePlatformAnswers answers) {
    // Replaces the whole set. To change one field and keep the others, start from a copy taken
    // with answers().
    std::lock_guard lock(m_mutex);
    m_answers = std::move(answers);
}

std::optional<platform_abi::Action> FakePlatform::console_handler() const {
    std::lock_guard lock(m_mutex);
    return m_console_handler;
}

void FakePlatform::set_console_handler(platform_abi::Action handler) {
    std::lock_guard lock(m_mutex);
    m_console_handler = std::move(handler);
}

}  // namespace crv::testing
