/*
 * Gathers what a layer's renderer must know, shapes it by layer kind, and carries it through a CEF
 * dictionary. gather_layer_description_inputs reads the outside state, build_layer_description
 * works from those inputs and the kind without asking the platform or the settings itself, and
 * to_dictionary and from_dictionary are mirror images. The two must agree on every key and value
 * type, so a new field needs a change in both. The device profile is the only mutable state kept
 * here; it reaches a web layer only if it was set before the inputs were gathered.
 */
#include "crv_cef/layer_description.h"

#include <array>
#include <mutex>

#include "cef/cpp/cef_cpp.h"
#include "config/settings.h"
#include "crv_cef/catalogue.h"
#include "crv_cef/paint_mode.h"

namespace crv::cef {

namespace {

// The web client's own scripts, ahead of the window's and the menus'.
constexpr std::array kWebClientScripts{
    InjectedScript::NativeShim,
    InjectedScript::PlayerBase,
    InjectedScript::VideoPlayer,
    InjectedScript::AudioPlayer,
    InjectedScript::InputPlugin,
    InjectedScript::ClientSettings,
};
// Indexed by the numeric value of the decoration mode, so the order matters: mode 1 reads
// "server", and a mode of 3 or more has no name.
constexpr std::array<std::string_view, 3> kDecorationNames{"csd", "server", "serverThemed"};

std::mutex g_profile_mutex;  // guards g_profile
std::optional<std::string> g_profile;

// The functions of the rows for any of `layers`, in the catalogue's order.
void add_functions(std::vector<std::string>& out, LayerSet layers) {
    for (const NativeFunction& function : native_functions()) {
        // The test is an overlap of bits: a row for several layers matches if one of them is in
        // `layers`, and an empty set matches no row.
        if ((function.layers & layers) != 0) {
            out.emplace_back(function.name);
        }
    }
}

// Appends the same file name `times` times in a row; 0 leaves the script out, which is how an
// unset in-page count ends up.
void add_script(std::vector<std::string>& out, InjectedScript script, std::uint32_t times = 1) {
    for (std::uint32_t i = 0; i < times; ++i) {
        out.emplace_back(script_file(script));
    }
}

// Takes over the reference that get_list hands out and releases it on return. A null list, as for
// a missing key, reads as an empty vector.
std::vector<std::string> strings_of(cef_list_value_t* list) {
    std::vector<std::string> out;
    const auto owned = cef_cpp::Ref<cef_list_value_t>::adopt(list);
    if (!owned) {
        return out;
    }
    for (std::size_t i = 0; i < owned->get_size(owned.get()); ++i) {
        out.push_back(cef_cpp::take_utf8(owned->get_string(owned.get(), i)));
    }
    return out;
}

// The returned list carries one reference, which set_list in to_dictionary takes over, so nothing
// is released here. Writing at the index just past the end makes the list grow by one.
cef_list_value_t* list_of(const std::vector<std::string>& items) {
    cef_list_value_t* list = cef_list_value_create();
    for (std::size_t i = 0; i < items.size(); ++i) {
        list->set_string(list, i, cef_cpp::String(items[i]).get());
    }
    return list;
}

}  // namespace

// The match is exact and case-sensitive, so "Web" gives nothing, which build_layer_description
// accepts as a layer of no known kind.
std::optional<LayerKind> layer_kind(std::string_view name) {
    if (name == "web") {
        return LayerKind::Web;
    }
    if (name == "overlay") {
        return LayerKind::Overlay;
    }
    if (name == "about") {
        return LayerKind::About;
    }
    return std::nullopt;
}

LayerDescription build_layer_description(std::optional<LayerKind> kind, const LayerDescriptionInputs& inputs) {
    // The order of the steps below is the order of the lists. For a web layer with
    // in_page_menu_scripts 1 and in_page_select_scripts unset, the scripts are the six web client
    // ones, then Csd, then ContextMenu once, and no SelectMenu.
    LayerDescription description;
    // A layer of no known kind gets only the functions every layer gets.
    add_functions(description.functions, kind ? layer_set_of(*kind) : LayerSet{0});
    if (kind == LayerKind::Web) {
        for (const InjectedScript script : kWebClientScripts) {
            add_script(description.scripts, script);
        }
    }
    add_functions(description.functions, kEveryLayer);
    add_script(description.scripts, InjectedScript::Csd);
    if (inputs.has_menu_provider) {
        add_functions(description.functions, kMenuLayers);
        add_script(description.scripts, InjectedScript::ContextMenu,
                   inputs.in_page_menu_scripts.value_or(0));
    }
    // Only a web layer carries the device profile; for another kind the field stays empty even
    // when the inputs hold a text.
    if (kind == LayerKind::Web) {
        add_script(description.scripts, InjectedScript::SelectMenu,
                   inputs.in_page_select_scripts.value_or(0));
        description.device_profile_json = inputs.device_profile_json;
    }
    description.shared_textures_enabled = inputs.shared_textures;
    // Once decorations are selectable the first name is always offered, while the other two each
    // depend on their own platform flag. With only server_decorations set, the options are "csd"
    // and "server".
    if (inputs.decorations_selectable) {
        description.window_decoration_options.emplace_back(kDecorationNames[0]);
        if (inputs.server_decorations) {
            description.window_decoration_options.emplace_back(kDecorationNames[1]);
        }
        if (inputs.server_themed_decorations) {
            description.window_decoration_options.emplace_back(kDecorationNames[2]);
        }
    }
    // This bound guards the table lookup. A mode past the end leaves window_decorations empty, and
    // to_dictionary then writes no key for it.
    if (inputs.decoration_mode < kDecorationNames.size()) {
        description.window_decorations = std::string(kDecorationNames[inputs.decoration_mode]);
    }
    description.server_url = inputs.server_url;
    description.settings_json = inputs.settings_json;
    return description;
}

LayerDescriptionInputs gather_layer_description_inputs() {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    LayerDescriptionInputs inputs;
    inputs.in_page_menu_scripts = platform.menu_runner()->in_page_menu_scripts();
    inputs.in_page_select_scripts = platform.popup_host()->in_page_select_scripts();
    inputs.shared_textures = paint_mode() == PaintMode::SharedTextures;
    inputs.decorations_selectable = platform.decorations_selectable();
    const auto [server, themed] = platform.server_decoration_support();
    inputs.server_decorations = server;
    inputs.server_themed_decorations = themed;
    inputs.device_profile_json = device_profile_json();
    // One snapshot supplies both the decoration mode and the server URL, so the two come from the
    // same state of the settings.
    const config::Settings settings = config::settings_snapshot();
    // The cast checks no range; build_layer_description does that before it uses the value as an
    // index.
    inputs.decoration_mode = static_cast<platform_abi::DecorationMode>(settings.window_decorations);
    inputs.server_url = settings.server_url;
    inputs.settings_json = config::settings_page_view();
    return inputs;
}

cef_dictionary_value_t* to_dictionary(const LayerDescription& description) {
    cef_dictionary_value_t* dict = cef_dictionary_value_create();
    dict->set_list(dict, cef_cpp::String("functions").get(), list_of(description.functions));
    dict->set_list(dict, cef_cpp::String("scripts").get(), list_of(description.scripts));
    dict->set_bool(dict, cef_cpp::String("shared_textures_enabled").get(),
                   description.shared_textures_enabled ? 1 : 0);
    dict->set_list(dict, cef_cpp::String("window_decoration_options").get(),
                   list_of(description.window_decoration_options));
    // An optional field gets a key only when it holds a value, so from_dictionary can tell "not
    // set" from an empty text.
    if (description.device_profile_json) {
        dict->set_string(dict, cef_cpp::String("device_profile_json").get(),
                         cef_cpp::String(*description.device_profile_json).get());
    }
    if (description.window_decorations) {
        dict->set_string(dict, cef_cpp::String("window_decorations").get(),
                         cef_cpp::String(*description.window_decorations).get());
    }
    dict->set_string(dict, cef_cpp::String("server_url").get(),
                     cef_cpp::String(description.server_url).get());
    dict->set_string(dict, cef_cpp::String("settings_json").get(),
                     cef_cpp::String(description.settings_json).get());
    return dict;
}

// Borrows `dictionary` and does not release it. Null gives the default description: empty lists,
// shared textures off, settings "{}".
LayerDescription from_dictionary(cef_dictionary_value_t* dictionary) {
    LayerDescription description;
    if (dictionary == nullptr) {
        return description;
    }
    const auto text = [dictionary](const char* key) -> std::optional<std::string> {
        const cef_cpp::String name(key);
        // get_string alone would give an empty text for a missing key too, so the type is checked
        // first; a value of another type also counts as missing.
        if (dictionary->get_type(dictionary, name.get()) != VTYPE_STRING) {
            return std::nullopt;
        }
        return cef_cpp::take_utf8(dictionary->get_string(dictionary, name.get()));
    };
    description.functions =
        strings_of(dictionary->get_list(dictionary, cef_cpp::String("functions").get()));
    description.scripts = strings_of(dictionary->get_list(dictionary, cef_cpp::String("scripts").get()));
    description.shared_textures_enabled =
        dictionary->get_bool(dictionary, cef_cpp::String("shared_textures_enabled").get()) != 0;
    description.window_decoration_options = strings_of(
        dictionary->get_list(dictionary, cef_cpp::String("window_decoration_options").get()));
    description.device_profile_json = text("device_profile_json");
    description.window_decorations = text("window_decorations");
    // The fallbacks here and on the next field equal the struct's defaults, so missing keys leave
    // both fields as in a fresh description.
    description.server_url = text("server_url").value_or("");
    description.settings_json = text("settings_json").value_or("{}");
    return description;
}

// A later call replaces the text, but descriptions already built keep their own copy.
void set_device_profile_json(std::string json) {
    std::lock_guard lock(g_profile_mutex);
    g_profile = std::move(json);
}

// The copy is made under the lock, so the caller may keep it while another thread sets a new text.
std::optional<std::string> device_profile_json() {
    std::lock_guard lock(g_profile_mutex);
    return g_profile;
}

}  // namespace crv::cef
