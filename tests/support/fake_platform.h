// A recording platform for unit tests of the core.
//
// The platform table can be installed only once per process, so the fake is
// installed on first use and every test resets it. Each operation the core
// calls appends one line to the call log ("name(args)") and answers from
// `FakePlatform::answers`, which a test may change before acting.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform_abi/platform.h"

namespace crv::testing {

struct FakePlatformAnswers {
    platform_abi::DisplayServerKind display_server_kind = platform_abi::kDisplayServerX11;
    float display_scale = 1.0F;
    platform_abi::WindowRect work_area{true, 0, 0, 1920, 1040};
    bool signal_existing_instance = false;
    bool start_instance_listener = true;
    bool attach_video_window = true;
    bool window_ready = true;
    platform_abi::MaximizedState maximized_state = platform_abi::MaximizedState::Unknown;
    platform_abi::WindowStateSnapshot window_state;
    bool gpu_compositing_supported = true;
    bool decorations_selectable = false;
    bool has_native_frame = true;
    bool intercept_paste = true;
    std::string clipboard_text;
    // Layer operations: whether `create_layer` gives a surface, and what the
    // popup host and menu runner report.
    bool layer_surfaces = true;
    std::optional<std::uint32_t> in_page_menu_scripts = 1;
    std::optional<std::uint32_t> in_page_select_scripts = 0;
    bool external_message_pump = false;
    bool external_begin_frames = false;
};

class FakePlatform {
public:
    // Installs the fake on first use, clears the call log and the answers.
    static FakePlatform& reset();
    static FakePlatform& the();

    std::vector<std::string> calls() const;
    void record(std::string call);
    FakePlatformAnswers answers() const;
    void set_answers(FakePlatformAnswers answers);

    // Layer operations in order, naming surfaces by number ("create_layer 1",
    // "present_pixels 1 16x8 dirty=2", ...); numbers restart at 1 after reset.
    std::vector<std::string> layer_calls() const;
    void record_layer(std::string call);
    std::uint32_t next_surface_number();
    // The number of a surface handle `create_layer` gave.
    static std::uint32_t surface_number(platform_abi::LayerHandle surface);

    // The completion of the last `<select>` popup shown (the reference
    // platform drops it; a test calls it as a platform that lists the
    // options itself would).
    std::function<void(std::int32_t)> popup_completion() const;
    void set_popup_completion(std::function<void(std::int32_t)> completion);

    // The console handler the core installed, if any.
    std::optional<platform_abi::Action> console_handler() const;
    void set_console_handler(platform_abi::Action handler);

private:
    mutable std::mutex m_mutex;  // guards every field below
    std::vector<std::string> m_calls;
    FakePlatformAnswers m_answers;
    std::optional<platform_abi::Action> m_console_handler;
    std::vector<std::string> m_layer_calls;
    std::uint32_t m_surfaces = 0;
    std::function<void(std::int32_t)> m_popup_completion;
};

}  // namespace crv::testing
