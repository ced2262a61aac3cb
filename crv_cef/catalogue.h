// The native functions a page may be given through `cvpNative`, each
// declared once with the layers that get it and the action that answers it,
// and the embedded scripts a layer may get injected. The layer descriptions
// and the message dispatch both walk these tables by name, so a row added
// anywhere changes only the layers it names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "crv_cef/bridge/page_call.h"
#include "crv_cef/layer_description.h"

namespace crv::cef {

// The layers a native function is for, as bits.
using LayerSet = std::uint8_t;
inline constexpr LayerSet kWebLayer = 1U << 0U;
inline constexpr LayerSet kOverlayLayer = 1U << 1U;
inline constexpr LayerSet kAboutLayer = 1U << 2U;
// Every layer, one of no known kind too: the window's own controls.
inline constexpr LayerSet kEveryLayer = 1U << 3U;
// Every layer whose platform lets the page draw the context menu.
inline constexpr LayerSet kMenuLayers = 1U << 4U;

// The bit of a layer kind.
LayerSet layer_set_of(LayerKind kind);

struct NativeFunction {
    std::string_view name;
    // The layers whose pages get the function and that answer its message.
    LayerSet layers;
    // Null: the message is not acted on, and counts as unhandled.
    PageAction action;
    // Layers that answer the message although their pages are not given it.
    LayerSet also_answered_by = 0;

    bool answered_by(LayerSet layer) const { return ((layers | also_answered_by) & layer) != 0; }
};

std::span<const NativeFunction> native_functions();

// The row named `name`, or null.
const NativeFunction* find_native_function(std::string_view name);

enum class InjectedScript : std::uint8_t {
    NativeShim,
    PlayerBase,
    VideoPlayer,
    AudioPlayer,
    InputPlugin,
    ClientSettings,
    Csd,
    ContextMenu,
    SelectMenu,
};

// The embedded file that holds `script`.
std::string_view script_file(InjectedScript script);

// Whether `file` is one of the injected scripts' files.
bool is_injected_script(std::string_view file);

}  // namespace crv::cef
