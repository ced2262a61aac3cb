#include "mpv/boot.h"

#include <mpv/client.h>

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "logging/logging.h"
#include "mpv/dialect.h"
#include "mpv/error.h"
#include "mpv/options.h"
#include "mpv/player_slot.h"

namespace crv::mpv {

namespace {

constexpr std::string_view kTarget = "mpv";
constexpr const char* kAppId = "io.velinor.desktop";

// What libavformat may open for a stream: http(s) with what it runs on
// (TLS, TCP, a proxy), decryption of HLS segments and inline data.
constexpr const char* kStreamProtocols = "protocol_whitelist=[http,https,tls,tcp,crypto,httpproxy,data]";

enum class OptionKind : std::uint8_t {
    String,
    ExclusiveFlag,
    // A value the user chose (settings, command line): one that libmpv
    // rejects is left out, so a saved value can never keep the program from
    // starting.
    UserString,
};

struct OptionRow {
    const char* name;
    // The value to set, or nothing when the row does not apply to these
    // parameters. Flag rows only use the presence of the value.
    std::optional<std::string> (*value)(const BootParams& params);
    OptionKind kind = OptionKind::String;
};

std::optional<std::string> when(bool condition, std::string value) {
    return condition ? std::optional<std::string>(std::move(value)) : std::nullopt;
}

// Turns libmpv into a bare, silent video surface: no on-screen controller,
// key bindings, cursor handling or window management of its own.
const std::array<OptionRow, 22> kDefaultOptions{{
    {"osd-level", [](const BootParams&) { return when(true, "0"); }},
    {"osc", [](const BootParams&) { return when(true, "no"); }},
    {"display-tags", [](const BootParams&) { return when(true, ""); }},
    {"track-auto-selection", [](const BootParams&) { return when(true, "no"); }},
    {"input-default-bindings", [](const BootParams&) { return when(true, "no"); }},
    {"input-vo-keyboard", [](const BootParams&) { return when(true, "no"); }},
    {"input-cursor", [](const BootParams&) { return when(true, "no"); }},
    {"cursor-autohide", [](const BootParams&) { return when(true, "no"); }},
    {"input-vo-cursor",
     [](const BootParams& p) { return when(p.window_kind == platform_abi::kDisplayServerWindows, "no"); }},
    {"input-keyboard",
     [](const BootParams& p) { return when(p.window_kind == platform_abi::kDisplayServerWindows, "no"); }},
    {"clipboard-backends",
     [](const BootParams& p) { return when(p.window_kind == platform_abi::kDisplayServerWayland, ""); }},
    {"stop-screensaver", [](const BootParams&) { return when(true, "no"); }},
    {"keepaspect-window", [](const BootParams&) { return when(true, "no"); }},
    {"auto-window-resize", [](const BootParams&) { return when(true, "no"); }},
    {"border",
     [](const BootParams& p) {
         return when(true, p.window_kind != 0 || p.decorations != 0 ? "yes" : "no");
     }},
    {"title", [](const BootParams&) { return when(true, "Velinor Desktop"); }},
    {"wayland-app-id", [](const BootParams&) { return when(true, kAppId); }},
    {"force-window", [](const BootParams&) { return when(true, "yes"); }},
    {"idle", [](const BootParams&) { return when(true, "yes"); }},
    // Behind the program's own http(s)-only rule for the URLs it loads, and
    // whatever a libmpv build does by itself: what a network stream opens in
    // turn (HLS segments and keys, entries of a playlist it turns out to be)
    // stays on http(s) too.
    {"load-unsafe-playlists", [](const BootParams&) { return when(true, "no"); }},
    {"stream-lavf-o", [](const BootParams&) { return when(true, kStreamProtocols); }},
    {"demuxer-lavf-o", [](const BootParams&) { return when(true, kStreamProtocols); }},
}};

const std::array<OptionRow, 10> kBootOptions{{
    {"config", [](const BootParams&) { return when(true, "yes"); }},
    {"ytdl", [](const BootParams&) { return when(true, "no"); }},
    {"user-agent", [](const BootParams& p) { return when(true, p.user_agent); }},
    {"hwdec", [](const BootParams& p) { return when(true, p.hwdec); }, OptionKind::UserString},
    {"geometry", [](const BootParams& p) { return p.geometry; }, OptionKind::UserString},
    {"force-window-position",
     [](const BootParams& p) { return when(p.geometry.has_value() && p.has_position, "yes"); }},
    {"window-maximized", [](const BootParams& p) { return when(p.start_maximized, "yes"); }},
    {"audio-spdif",
     [](const BootParams& p) { return when(!p.audio_passthrough.empty(), p.audio_passthrough); },
     OptionKind::UserString},
    {"audio-exclusive", [](const BootParams& p) { return when(p.audio_exclusive, "yes"); },
     OptionKind::ExclusiveFlag},
    {"audio-channels",
     [](const BootParams& p) { return when(!p.audio_channels.empty(), p.audio_channels); },
     OptionKind::UserString},
}};

// Applies the rows in order and stops at the first failure of an option of
// the program's own.
int apply_options(mpv_handle* handle, std::span<const OptionRow> rows, const BootParams& params) {
    for (const OptionRow& row : rows) {
        const std::optional<std::string> value = row.value(params);
        if (!value) {
            continue;
        }
        switch (row.kind) {
            case OptionKind::String:
                if (const int result = set_option_string(handle, row.name, *value); result < 0) {
                    return result;
                }
                break;
            case OptionKind::ExclusiveFlag:
                if (const int result = set_option_flag(handle); result < 0) {
                    return result;
                }
                break;
            case OptionKind::UserString:
                set_user_option_string(handle, row.name, *value);
                break;
        }
    }
    return 0;
}

void call_wakeup_hook(void* hook) {
    (*static_cast<WakeupHook*>(hook))();
}

}  // namespace

int boot_player(const BootParams& params) {
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) {
        CRV_ERROR(kTarget, "mpv_create failed: {}", error_text(MPV_ERROR_NOMEM));
        return MPV_ERROR_NOMEM;
    }
    if (const int result = apply_options(handle, kDefaultOptions, params); result < 0) {
        CRV_ERROR(kTarget, "apply_defaults failed: {}", error_text(result));
        mpv_terminate_destroy(handle);
        return result;
    }
    if (const int result = apply_options(handle, kBootOptions, params); result < 0) {
        CRV_ERROR(kTarget, "apply_boot_options failed: {}", error_text(result));
        mpv_terminate_destroy(handle);
        return result;
    }
    // Registered before initialization so that no wakeup is lost.
    auto wakeup = std::make_unique<WakeupHook>([] {});
    mpv_set_wakeup_callback(handle, &call_wakeup_hook, wakeup.get());
    if (const int result = mpv_initialize(handle); result < 0) {
        CRV_ERROR(kTarget, "mpv_initialize failed: {}", error_text(result));
        mpv_terminate_destroy(handle);
        return result;
    }
    mpv_request_log_messages(handle, std::string(logging::mpv_log_request_level()).c_str());
    learn_dialect(handle);
    store_player(handle, std::move(wakeup));
    return 0;
}

}  // namespace crv::mpv
