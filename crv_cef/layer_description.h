// `LayerDescription`: what a layer's renderer needs to know about it (functions to
// expose, scripts to inject, paint mode, decorations, device profile, the
// settings its pages show), handed to CEF as the browser's extra information.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/capi/cef_values_capi.h"
#include "platform_abi/platform.h"

namespace crv::cef {

enum class LayerKind {
    Web,
    Overlay,
    About
};

// "web", "overlay", "about"; nothing for any other name.
std::optional<LayerKind> layer_kind(std::string_view name);

struct LayerDescription {
    std::vector<std::string> functions;
    std::vector<std::string> scripts;
    bool shared_textures_enabled = false;
    std::vector<std::string> window_decoration_options;
    std::optional<std::string> device_profile_json;
    std::optional<std::string> window_decorations;
    // The settings the pages show, from the browser process's record (so from
    // the configuration directory in use): the saved server URL and the
    // settings view as compact JSON.
    std::string server_url;
    std::string settings_json = "{}";

    bool operator==(const LayerDescription&) const = default;
};

// What a layer's LayerDescription depends on besides its kind.
struct LayerDescriptionInputs {
    bool has_menu_provider = true;
    std::optional<std::uint32_t> in_page_menu_scripts;
    std::optional<std::uint32_t> in_page_select_scripts;
    bool shared_textures = false;
    bool decorations_selectable = false;
    bool server_decorations = false;
    bool server_themed_decorations = false;
    std::optional<std::string> device_profile_json;  // used by `web` only
    platform_abi::DecorationMode decoration_mode = platform_abi::kDecorationsUnset;
    std::string server_url;
    std::string settings_json = "{}";
};

// A layer of no known kind exposes only the window (and menu) functions.
LayerDescription build_layer_description(std::optional<LayerKind> kind, const LayerDescriptionInputs& inputs);

// Reads the platform, the paint mode, the settings (as they are now) and the
// device profile.
LayerDescriptionInputs gather_layer_description_inputs();

// The extra-info dictionary (one reference for the caller) and back.
cef_dictionary_value_t* to_dictionary(const LayerDescription& description);
LayerDescription from_dictionary(cef_dictionary_value_t* dictionary);

// The device profile text the main layer carries, set once by the run.
void set_device_profile_json(std::string json);
std::optional<std::string> device_profile_json();

}  // namespace crv::cef
