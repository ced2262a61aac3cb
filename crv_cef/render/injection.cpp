/*
 * Turns a layer description into what a page may receive, filtering each requested name against a
 * known set. Function names are checked against the native catalogue, script names against the
 * injectable scripts, and decoration names against the config parser. Unknown names are dropped
 * silently, and the surviving scripts are joined before their placeholders are filled in one pass.
 */
#include "crv_cef/render/injection.h"

#include "config/window_decorations.h"
#include "crv_cef/catalogue.h"
#include "crv_cef/resource/embedded_files.h"
#include "crv_cef/resource/templates.h"

namespace crv::cef {

namespace {

// Only the three mode names reach the page; anything else counts as none.
std::optional<std::string> known_mode(const std::optional<std::string>& name) {
    if (name && config::decorations_from_name(*name)) {
        return name;
    }
    return std::nullopt;
}

std::vector<std::string_view> known_script_texts(const LayerDescription& layer) {
    std::vector<std::string_view> texts;
    for (const std::string& name : layer.scripts) {
        // Being embedded is not enough: the name must also be listed as an injected script.
        if (!is_injected_script(name)) {
            continue;
        }
        if (const EmbeddedFile* file = find_embedded_file(name)) {
            texts.push_back(file->text());
        }
    }
    return texts;
}

}  // namespace

// The running flag keeps repeated resizes from starting parallel loops. A stop takes effect at the
// next frame, and a resize arriving before that clears it, so the existing loop carries on.
const std::string_view kPaintNudgeScript =
    "(function(){"
    "console.debug('CEF paint nudge installed');"
    "var running=false,stop=false;"
    "function frame(){if(stop){running=false;return;}requestAnimationFrame(frame);}"
    "window.__cefStopRaf=function(){stop=true;};"
    "window.addEventListener('resize',function(){"
    "stop=false;if(!running){running=true;requestAnimationFrame(frame);}"
    "});"
    "})();";

std::vector<std::string> catalogued_functions(const LayerDescription& layer) {
    std::vector<std::string> names;
    for (const std::string& name : layer.functions) {
        if (find_native_function(name) != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> injection_text(const LayerDescription& layer) {
    const std::vector<std::string_view> texts = known_script_texts(layer);
    // Distinguishes having no script to run from an empty text.
    if (texts.empty()) {
        return std::nullopt;
    }
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            joined += '\n';
        }
        joined += texts[i];
    }
    PlaceholderValues values;
    values.server_url = layer.server_url;
    values.settings_json = layer.settings_json;
    for (const std::string& option : layer.window_decoration_options) {
        if (config::decorations_from_name(option)) {
            values.decoration_options.push_back(option);
        }
    }
    values.device_profile_json = layer.device_profile_json;
    // An unknown mode is passed on as absent, not as its raw text.
    values.decoration_mode = known_mode(layer.window_decorations);
    return fill_placeholders(std::move(joined), values);
}

}  // namespace crv::cef
