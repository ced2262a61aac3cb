#include "tests/support/fake_platform.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform_abi/page_menu.h"
#include "platform_abi/placement.h"


namespace crv::testing {

namespace pa = platform_abi;

namespace {

FakePlatform& fake() { return FakePlatform::the(); }
FakePlatformAnswers answers() { return fake().answers(); }
void record(std::string call) { fake().record(std::move(call)); }

std::uint32_t number(pa::LayerHandle surface) { return FakePlatform::surface_number(surface); }
void record_layer(std::string call) { fake().record_layer(std::move(call)); }

const pa::PopupHost kPopupHost{
    [] { return answers().in_page_select_scripts; },
    [](pa::LayerHandle, const pa::PopupDescription& popup) {
        record(fmt::format("show_popup({},{} {}x{} selected={} labels={})", popup.x, popup.y,
                           popup.width, popup.height, popup.selected,
                           fmt::join(popup.labels, "|")));
        fake().set_popup_completion(popup.completion);
    },
    [](pa::LayerHandle surface) {
        record("hide_popup");
        record_layer(fmt::format("hide_popup {}", number(surface)));
    },
    [](pa::LayerHandle surface, const pa::SharedTextureFrame& frame) {
        record_layer(fmt::format("present_popup_texture {} handle={} format={}", number(surface),
                                 frame.shared_handle, frame.format));
        return true;
    },
    [](pa::LayerHandle surface, const std::uint8_t*, std::int32_t width, std::int32_t height) {
        record_layer(fmt::format("present_popup_pixels {} {}x{}", number(surface), width, height));
        return true;
    },
};

const pa::MessagePumpDriver kPumpDriver{
    [] { record("pump_installed"); },
    [](std::int64_t delay) { record(fmt::format("schedule_work({})", delay)); },
    [] { return answers().external_begin_frames; },
    [] { record("pump_shutdown"); },
};

const pa::MenuRunner kMenuRunner{
    [] { return answers().in_page_menu_scripts; },
    [] { return true; },
    [](pa::ContextMenuRequest request) {
        record(fmt::format("show_context_menu({},{})", request.x, request.y));
        pa::show_context_menu_in_page(request);
    },
};

const pa::PlayerWindow kPlayerWindow{
    [](pa::DecorationMode mode) { record(fmt::format("prepare_player_creation({})", mode)); },
    [] { return answers().window_ready; },
    [] { return answers().maximized_state; },
    [] { record("player_initialized"); },
    [](const std::function<pa::WaitStep()>& step) {
        record("run_wait_loop");
        while (step() == pa::WaitStep::Continue) {
        }
    },
    [] { return std::optional<pa::WindowPosition>(); },
    [] { record("player_teardown"); },
};

const pa::MediaSession kMediaSession{
    [] { record("start_media_session"); },
    [] { record("stop_media_session"); },
};

pa::PlatformTable make_table() {
    pa::PlatformTable t{};
    t.display_server_kind = [] { return answers().display_server_kind; };
    t.integer_query = [] { return std::uint8_t{2}; };
    t.server_decoration_support = [] { return std::pair{true, true}; };
    t.effective_decorations = [](pa::DecorationMode mode) {
        return mode == pa::kDecorationsUnset ? pa::kDecorationsServerThemed : mode;
    };
    t.notify_5 = [] {};
    t.attach_video_window = [] {
        record("attach_video_window");
        return answers().attach_video_window;
    };
    t.detach_video_window = [] { record("detach_video_window"); };
    t.final_shutdown = [] { record("final_shutdown"); };
    t.create_layer = [] {
        record("create_layer");
        if (!answers().layer_surfaces) {
            record_layer("create_layer none");
            return static_cast<pa::LayerHandle>(nullptr);
        }
        const std::uint32_t surface = fake().next_surface_number();
        record_layer(fmt::format("create_layer {}", surface));
        return reinterpret_cast<pa::LayerHandle>(static_cast<std::uintptr_t>(surface));
    };
    t.destroy_layer = [](pa::LayerHandle surface) {
        record("destroy_layer");
        record_layer(fmt::format("destroy_layer {}", number(surface)));
    };
    t.present_layer_texture = [](pa::LayerHandle surface, const pa::SharedTextureFrame& frame) {
        record_layer(fmt::format("present_texture {} handle={} format={}", number(surface),
                                 frame.shared_handle, frame.format));
        return true;
    };
    t.present_layer_pixels = [](pa::LayerHandle surface, const pa::PixelFrame& frame) {
        record_layer(fmt::format("present_pixels {} {}x{} dirty={}", number(surface), frame.width,
                                 frame.height, frame.dirty.size()));
        return true;
    };
    t.resize_layer = [](pa::LayerHandle surface, pa::WindowSize size) {
        record(fmt::format("resize_layer({}x{})", size.width, size.height));
        record_layer(fmt::format("resize_layer {} {}x{}", number(surface), size.width, size.height));
    };
    t.set_layer_visible = [](pa::LayerHandle surface, bool visible) {
        record(fmt::format("set_layer_visible({})", visible));
        record_layer(fmt::format("set_layer_visible {} {}", number(surface), visible));
    };
    t.restack_layers = [](std::span<const pa::LayerHandle> layers) {
        record(fmt::format("restack_layers({})", layers.size()));
        std::string order;
        for (const pa::LayerHandle surface : layers) {
            order += fmt::format("{}{}", order.empty() ? "" : ",", number(surface));
        }
        record_layer("restack_layers " + order);
    };
    t.popup_host = [] { return &kPopupHost; };
    t.menu_runner = [] { return &kMenuRunner; };
    t.player_window = [] { return &kPlayerWindow; };
    t.message_pump_driver = [] {
        return answers().external_message_pump ? &kPumpDriver
                                               : static_cast<const pa::MessagePumpDriver*>(nullptr);
    };
    t.media_session = [] { return &kMediaSession; };
    t.cef_paths = [] { return std::optional<pa::CefPaths>(); };
    t.set_fullscreen = [](bool on) { record(fmt::format("set_fullscreen({})", on)); };
    t.toggle_fullscreen = [] { record("toggle_fullscreen"); };
    t.window_minimize = [] { record("window_minimize"); };
    t.window_toggle_maximize = [] { record("window_toggle_maximize"); };
    t.window_start_move = [] { record("window_start_move"); };
    t.window_start_resize = [](std::uint32_t edges) {
        record(fmt::format("window_start_resize({})", edges));
    };
    t.transition_28 = [] {};
    t.transition_29 = [] {};
    t.transition_30 = [] {};
    t.transition_31 = [] {};
    t.current_display_scale = [] { return answers().display_scale; };
    t.display_scale_at = [](std::int32_t x, std::int32_t y) {
        record(fmt::format("display_scale_at({},{})", x, y));
        return answers().display_scale;
    };
    t.scale_or_current = [](float scale) { return scale > 0 ? scale : answers().display_scale; };
    t.placement_hint = [](const pa::InitialPlacement& p) {
        record(fmt::format("placement_hint({},{},{},{}x{},{}x{},{})", p.has_position, p.x, p.y,
                           p.logical_width, p.logical_height, p.physical_width, p.physical_height,
                           p.maximized));
    };
    t.window_position = [] { return answers().window_state.position; };
    t.window_state_source = []() -> pa::WindowStateProvider {
        return [] { return answers().window_state; };
    };
    t.player_geometry = [](const pa::InitialPlacement& p) {
        std::string text = fmt::format("{}x{}", p.physical_width, p.physical_height);
        if (p.has_position) {
            text += fmt::format("+{}+{}", p.x, p.y);
        }
        return std::optional<std::string>(text);
    };
    t.rescale_window_size = [](float, float, std::int32_t, std::int32_t, bool) {
        return std::optional<pa::WindowSize>();
    };
    t.fit_to_work_area = [](const pa::WindowRect& rect) {
        record(fmt::format("fit_to_work_area({},{},{},{}x{})", rect.has_position, rect.x, rect.y,
                           rect.width, rect.height));
        const pa::WindowRect area = answers().work_area;
        return pa::fit_rect_to_work_area(rect, pa::WindowSize{area.width, area.height});
    };
    t.notify_41 = [] {};
    t.run_main_loop = [] { record("run_main_loop"); };
    t.quit_main_loop = [] { record("quit_main_loop"); };
    t.set_cursor = [](pa::CursorType cursor) { record(fmt::format("set_cursor({})", cursor)); };
    t.set_sleep_inhibit = [](pa::SleepInhibit level) {
        record(fmt::format("set_sleep_inhibit({})", static_cast<int>(level)));
    };
    t.set_caption_color = [](std::uint32_t rgb) {
        record(fmt::format("set_caption_color({:06x})", rgb));
    };
    t.decorations_selectable = [] { return answers().decorations_selectable; };
    t.has_native_frame = [] { return answers().has_native_frame; };
    t.gpu_compositing_supported = [] { return answers().gpu_compositing_supported; };
    t.notify_50 = [] {};
    t.intercept_paste = [] { return answers().intercept_paste; };
    t.read_clipboard_text = [](std::function<void(std::string)> completion) {
        record("read_clipboard_text");
        completion(answers().clipboard_text);
    };
    t.notify_53 = [] {};
    t.open_external_url = [](std::string_view url) {
        record(fmt::format("open_external_url({})", url));
    };
    t.open_folder = [](std::string_view path) { record(fmt::format("open_folder({})", path)); };
    t.run_on_ui_thread = [](pa::Action action) { action(); };
    t.install_console_handler = [](pa::Action handler) {
        record("install_console_handler");
        fake().set_console_handler(std::move(handler));
    };
    t.signal_existing_instance = [](std::string_view key) {
        record(fmt::format("signal_existing_instance({})", key));
        return answers().signal_existing_instance;
    };
    t.start_instance_listener = [](std::string_view key, pa::InstanceHandler) {
        record(fmt::format("start_instance_listener({})", key));
        return answers().start_instance_listener;
    };
    t.stop_instance_listener = [](std::string_view key) {
        record(fmt::format("stop_instance_listener({})", key));
    };
    return t;
}

}  // namespace

FakePlatform& FakePlatform::the() {
    static FakePlatform* instance = [] {
        auto* created = new FakePlatform();
        pa::install(make_table());
        return created;
    }();
    return *instance;
}

FakePlatform& FakePlatform::reset() {
    FakePlatform& platform = the();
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
