// Creating, configuring and initializing the one libmpv instance of the run.
#pragma once

#include <optional>
#include <string>

#include "platform_abi/platform.h"

namespace crv::mpv {

struct BootParams {
    // `display_server_kind` of the platform; 2 means libmpv's own top-level
    // window on a system where the program owns no other window.
    platform_abi::DisplayServerKind window_kind = platform_abi::kDisplayServerX11;
    // `effective_decorations` of the saved decoration mode.
    platform_abi::DecorationMode decorations = platform_abi::kDecorationsClient;
    std::string user_agent;
    std::string hwdec = "no";
    // "{w}x{h}" or "{w}x{h}+{x}+{y}" in physical pixels.
    std::optional<std::string> geometry;
    bool has_position = false;
    bool start_maximized = false;
    std::string audio_passthrough;  // empty: not set
    bool audio_exclusive = false;
    std::string audio_channels;  // empty: not set
};

// Creates the player with the program's option set, initializes it, asks for
// log messages at the level the "mpv" log target keeps, and stores it in the
// player slot. A value the user chose (hardware decoding, geometry, audio
// passthrough and channels) that libmpv rejects is left out with a warning.
// Returns 0 or the libmpv error code; on failure the cause is logged, the
// partly built handle is destroyed and the slot is left alone.
int boot_player(const BootParams& params);

}  // namespace crv::mpv
