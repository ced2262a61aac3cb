/*
 * Checks that a layer's kind and a set of inputs give the right functions, scripts and decoration
 * options, and that the resulting description survives conversion to a CEF dictionary and back.
 * The inputs are mostly filled in by hand, so these cases need no layer or browser; the last test
 * gathers them from the fake platform and the process-wide settings, and puts the saved server
 * address back. Where lists are compared whole, their order counts.
 */
#include "crv_cef/layer_description.h"

#include <gtest/gtest.h>

#include <set>

#include "cef/cpp/cef_cpp.h"
#include "config/settings.h"
#include "crv_cef/catalogue.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/fake_platform.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;

// Every kind gets these after its own functions, and the menu functions follow them when there is
// a menu provider.
const Lines kWindowFunctions{"windowMinimize", "windowToggleMaximize", "windowClose",
                             "windowStartMove", "windowStartResize", "csdReady"};
const Lines kMenuFunctions{"menuItemSelected", "menuDismissed"};

Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(LayerDescriptions, FunctionsAndScriptsPerKind) {
    LayerDescriptionInputs inputs;
    // The counts set how often a script appears: one `context-menu.js`, and two `select-menu.js`
    // for the web layer. The overlay gets no select script although the count is 2.
    inputs.in_page_menu_scripts = 1;
    inputs.in_page_select_scripts = 2;
    inputs.device_profile_json = "{\"MaxStreamingBitrate\":1}";

    const LayerDescription overlay = build_layer_description(LayerKind::Overlay, inputs);
    EXPECT_EQ(overlay.functions,
              concat({{"getSavedServerUrl", "saveServerUrl", "navigateMain", "dismissOverlay",
                       "checkServerConnectivity", "cancelServerConnectivity"},
                      kWindowFunctions,
                      kMenuFunctions}));
    EXPECT_EQ(overlay.scripts, (Lines{"csd.js", "context-menu.js"}));
    // The profile is in the inputs, but the overlay's description does not carry it; the web
    // layer's does.
    EXPECT_FALSE(overlay.device_profile_json);

    const LayerDescription about = build_layer_description(LayerKind::About, inputs);
    EXPECT_EQ(about.functions,
              concat({{"aboutOpenPath", "aboutDismiss"}, kWindowFunctions, kMenuFunctions}));

    const LayerDescription unknown = build_layer_description(std::nullopt, inputs);
    EXPECT_EQ(unknown.functions, concat({kWindowFunctions, kMenuFunctions}));
    EXPECT_EQ(unknown.scripts, (Lines{"csd.js", "context-menu.js"}));

    const LayerDescription web = build_layer_description(LayerKind::Web, inputs);
    // 30 functions of its own, then the 6 window and 2 menu functions. Index 29 is therefore the
    // last of its own and index 30 the first window function. ASSERT stops the test before a short
    // list is indexed out of range.
    ASSERT_EQ(web.functions.size(), 30U + 6U + 2U);
    EXPECT_EQ(web.functions.front(), "playerLoad");
    EXPECT_EQ(web.functions[29], "toggleFullscreen");
    EXPECT_EQ(web.functions[30], "windowMinimize");
    EXPECT_EQ(web.scripts,
              (Lines{"native-shim.js", "mpv-player-base.js", "mpv-video-player.js",
                     "mpv-audio-player.js", "input-plugin.js", "client-settings.js", "csd.js",
                     "context-menu.js", "select-menu.js", "select-menu.js"}));
    EXPECT_EQ(web.device_profile_json, inputs.device_profile_json);

    // Without a menu provider both the menu functions and `context-menu.js` go, although the
    // script count is still 1, so the lists end at `csdReady` and `csd.js`.
    inputs.has_menu_provider = false;
    inputs.in_page_select_scripts.reset();
    const LayerDescription bare = build_layer_description(LayerKind::Web, inputs);
    EXPECT_EQ(bare.functions.back(), "csdReady");
    EXPECT_EQ(bare.scripts.back(), "csd.js");
}

// The dispatch finds a message's row by name: a second row of the same name
// would never be reached, and a layer given a name twice would bind it twice.
TEST(LayerDescriptions, EachFunctionIsCataloguedOnceAndGivenOnce) {
    std::set<std::string_view> names;
    for (const NativeFunction& function : native_functions()) {
        EXPECT_TRUE(names.insert(function.name).second) << function.name;
        // Addresses are compared, so the lookup must return this very row and not another with the
        // same name.
        EXPECT_EQ(find_native_function(function.name), &function);
    }
    EXPECT_EQ(find_native_function("popupOptions"), nullptr);
    for (const std::optional<LayerKind> kind :
         {std::optional{LayerKind::Web}, std::optional{LayerKind::Overlay},
          std::optional{LayerKind::About}, std::optional<LayerKind>{}}) {
        const Lines functions = build_layer_description(kind, LayerDescriptionInputs{}).functions;
        const std::set<std::string> distinct(functions.begin(), functions.end());
        EXPECT_EQ(distinct.size(), functions.size());
    }
}

TEST(LayerDescriptions, DecorationsAndTheDictionaryRoundTrip) {
    struct Case {
        bool selectable, server, themed;
        Lines expected;
    };
    // `selectable` gates the other two: the first row has both set and still offers nothing.
    // Otherwise the options build up from `csd`.
    const Case cases[] = {
        {false, true, true, {}},
        {true, false, false, {"csd"}},
        {true, true, false, {"csd", "server"}},
        {true, true, true, {"csd", "server", "serverThemed"}},
    };
    for (const Case& c : cases) {
        LayerDescriptionInputs inputs;
        inputs.decorations_selectable = c.selectable;
        inputs.server_decorations = c.server;
        inputs.server_themed_decorations = c.themed;
        EXPECT_EQ(build_layer_description(LayerKind::About, inputs).window_decoration_options, c.expected);
    }
    LayerDescriptionInputs inputs;
    inputs.shared_textures = true;
    inputs.decoration_mode = platform_abi::kDecorationsServerThemed;
    inputs.device_profile_json = "{}";
    // The quote and the backslash must pass through unchanged: the description holds raw text, not
    // text escaped for a script.
    inputs.server_url = "https://o'brien.example/";
    inputs.settings_json = R"({"deviceName":"a\\b'c"})";
    const LayerDescription description = build_layer_description(LayerKind::Web, inputs);
    EXPECT_EQ(description.server_url, inputs.server_url);
    EXPECT_EQ(description.settings_json, inputs.settings_json);
    EXPECT_EQ(description.window_decorations, "serverThemed");
    auto dict = cef_cpp::Ref<cef_dictionary_value_t>::adopt(to_dictionary(description));
    EXPECT_EQ(dict->get_type(dict.get(), cef_cpp::String("shared_textures_enabled").get()),
              VTYPE_BOOL);
    EXPECT_EQ(from_dictionary(dict.get()), description);
    // An unset value is left out of the dictionary instead of being stored empty, so reading it
    // back can tell the two apart.
    inputs.decoration_mode = platform_abi::kDecorationsUnset;
    inputs.device_profile_json.reset();
    const LayerDescription unset = build_layer_description(LayerKind::Web, inputs);
    auto sparse = cef_cpp::Ref<cef_dictionary_value_t>::adopt(to_dictionary(unset));
    EXPECT_EQ(sparse->has_key(sparse.get(), cef_cpp::String("window_decorations").get()), 0);
    EXPECT_EQ(sparse->has_key(sparse.get(), cef_cpp::String("device_profile_json").get()), 0);
    EXPECT_EQ(from_dictionary(sparse.get()), unset);
}

// The pages show the settings of the browser process's record, which start-up
// read from the configuration directory in use, as they are at creation.
TEST(LayerDescriptions, TheSettingsAreTheProgramsRecordAsItIsNow) {
    testing::FakePlatform::reset();
    const std::string saved = config::read_setting(&config::Settings::server_url);
    config::set_server_url("https://media.example/");
    // `inputs` is a snapshot. The second gather below must see the later address, which a cached
    // record would miss.
    const LayerDescriptionInputs inputs = gather_layer_description_inputs();
    EXPECT_EQ(inputs.server_url, "https://media.example/");
    EXPECT_EQ(inputs.settings_json, config::settings_page_view());
    config::set_server_url("https://other.example/");
    EXPECT_EQ(gather_layer_description_inputs().server_url, "https://other.example/");
    // Other tests in the process share the settings. The checks above are EXPECTs, so a failed one
    // still gets here.
    config::set_server_url(saved);
}

}  // namespace
}  // namespace crv::cef
