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

    // The console handler the core installed, if any.
    std::optional<platform_abi::Action> console_handler() const;
    void set_console_handler(platform_abi::Action handler);

private:
    mutable std::mutex m_mutex;  // guards every field below
    std::vector<std::string> m_calls;
    FakePlatformAnswers m_answers;
    std::optional<platform_abi::Action> m_console_handler;
};

}  // namespace crv::testing
