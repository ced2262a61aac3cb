// The scripts a page gets: the paint nudge, the layer's scripts joined into
// one text with the placeholders filled, and the settings behind them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "crv_cef/render/injection.h"
#include "crv_cef/resource/embedded_files.h"
#include "tests/unit/crv_cef/render/fixture.h"

namespace crv::cef {
namespace {

using Lines = std::vector<std::string>;

// A missing file is recorded as a failure and read as empty text, so the test goes on without a
// null access.
std::string embedded(std::string_view name) {
    const EmbeddedFile* file = find_embedded_file(name);
    EXPECT_NE(file, nullptr) << name;
    return file != nullptr ? std::string(file->text()) : std::string();
}

// The text between `before` and the next `after`.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    const std::size_t start = text.find(before);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no " << before;
        return {};
    }
    const std::size_t from = start + before.size();
    // The search for `after` starts behind `before`: in a='x'; with a=' and ' it looks from index
    // 3 and returns x. If `after` is not found, the rest of the text is returned.
    return text.substr(from, text.find(after, from) - from);
}

// What a page reads from a single-quoted script string.
std::string read_single_quoted(const std::string& literal) {
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        // Ordinary characters are copied, and so is a lone backslash at the very end, which has
        // nothing to escape.
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const char next = literal[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 'u' && literal.compare(i + 1, 4, "2028") == 0) {
            out += "\u2028";
            // Skips the four digits; the loop's own step moves on. For an escape starting at index
            // 0, i is 1 at the u, 5 here and 6 on the next round.
            i += 4;
        } else if (next == 'u' && literal.compare(i + 1, 4, "2029") == 0) {
            out += "\u2029";
            i += 4;
        } else {
            // Covers quotes and backslashes, where dropping the escaping backslash gives the
            // character back.
            out += next;
        }
    }
    return out;
}

// Menus and select popups drawn in the page, as the Linux platform does.
LayerDescription spec_of(LayerKind kind) {
    LayerDescriptionInputs inputs;
    inputs.in_page_menu_scripts = 1;
    inputs.in_page_select_scripts = 1;
    return build_layer_description(kind, inputs);
}

LayerDescription web_spec() { return spec_of(LayerKind::Web); }

class RenderInjection : public RenderTest {
protected:
    // The single injected text of a fresh web page.
    std::string injected(const LayerDescription& description) {
        // Each call opens its own browser, so a changed description takes effect and exactly one
        // text is expected.
        const int id = open_browser(description);
        new_page(id);
        const Lines texts = scripts(id);
        EXPECT_EQ(texts.size(), 1U);
        // The failed EXPECT above does not stop the test, so the empty list needs its own check
        // before back().
        return texts.empty() ? std::string() : texts.back();
    }
};

TEST_F(RenderInjection, TheWebLayersScriptsRunAsOneTextInSpecOrder) {
    const std::string text = injected(web_spec());
    const Lines later{"mpv-player-base.js", "mpv-video-player.js", "mpv-audio-player.js",
                      "input-plugin.js", "client-settings.js", "csd.js",
                      "context-menu.js", "select-menu.js"};
    // The shim comes first and ends where the next script starts after one
    // line feed; the others follow unchanged, each after one line feed.
    const std::string shim = embedded("native-shim.js");
    // The embedded shim and the injected one differ from the first filled placeholder on, so only
    // the part before it can be compared directly.
    const std::string shim_head = shim.substr(0, shim.find("__SETTINGS_JSON__"));
    EXPECT_EQ(text.substr(0, shim_head.size()), shim_head);
    // Each search starts where the last match ended, so a script that is present but out of order
    // is not found.
    std::size_t at = 0;
    for (const std::string& name : later) {
        const std::string expected = "\n" + embedded(name);
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found + expected.size();
    }
    // The last match must reach the end of the text: nothing may follow select-menu.js.
    EXPECT_EQ(at, text.size());
    // __DEVICE_PROFILE_JSON__ is not in this list because it stays in place when the description
    // has no profile.
    for (const char* placeholder : {"__SERVER_URL__", "__SETTINGS_JSON__", "__APP_VERSION__",
                                    "__WINDOW_DECORATION_OPTIONS__", "__WINDOW_DECORATIONS__"}) {
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    }
    EXPECT_NE(text.find("version: '0.1.0-dev',"), std::string::npos);
}

TEST_F(RenderInjection, TheOverlayGetsTheDecorationAndMenuScriptsJoinedByOneLineFeed) {
    const int id = open_browser(spec_of(LayerKind::Overlay), "app://resources/overlay.html");
    new_page(id);
    // spec_of() asks for in-page select popups too, yet the overlay gets no select-menu.js; only
    // the web layer's list has it.
    EXPECT_EQ(scripts(id), Lines{embedded("csd.js") + "\n" + embedded("context-menu.js")});
}

TEST_F(RenderInjection, SharedTexturesAddThePaintNudgeBeforeTheScripts) {
    LayerDescription description = spec_of(LayerKind::Overlay);
    description.shared_textures_enabled = true;
    const int id = open_browser(description);
    new_page(id);
    const Lines texts = scripts(id);
    // The nudge runs as a text of its own and is not joined to the others, hence two entries. The
    // assert guards the indexing below.
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0], kPaintNudgeScript);
    EXPECT_NE(texts[0].find("console.debug('CEF paint nudge installed')"), std::string::npos);
    EXPECT_NE(texts[0].find("window.__cefStopRaf="), std::string::npos);

    // A layer with no known script gets the nudge alone.
    description.scripts = {"no-such-script.js"};
    // Shared textures are still on here. The unknown name adds neither an empty text nor an error,
    // so one entry is left.
    const int bare = open_browser(description);
    new_page(bare);
    EXPECT_EQ(scripts(bare), Lines{std::string(kPaintNudgeScript)});
}

TEST_F(RenderInjection, QuotesAndBackslashesInSettingsSurviveIntoThePage) {
    // These values hold both kinds of quotes and a backslash, the characters that could end or
    // alter a single-quoted script string.
    const std::string device = "Tom's \"big\" TV \\ den";
    const std::string server = "https://media.example/it's\\odd";
    LayerDescription description = web_spec();
    description.server_url = server;
    description.settings_json = nlohmann::json{{"deviceName", device}, {"hwdec", "vaapi"}}.dump();
    const std::string text = injected(description);

    // The escaped apostrophe in the address is followed by an s, so it cannot match the end mark,
    // which is a quote, a space and a brace.
    EXPECT_EQ(read_single_quoted(between(text, "userWebClient: '", "' }")), server);
    // The settings are escaped twice, as JSON and then as a script string. They are undone in
    // reverse: read_single_quoted() takes off the outer layer and the JSON parser the inner one.
    const auto view = nlohmann::json::parse(
        read_single_quoted(between(text, "JSON.parse('", "') || {}")));
    EXPECT_EQ(view.at("deviceName"), device);
    EXPECT_EQ(view.at("hwdec"), "vaapi");
}

TEST_F(RenderInjection, DecorationsAndTheDeviceProfileFillTheirBareExpressions) {
    LayerDescription description = web_spec();
    // "paper" is no known option and is dropped from the list, while the two known ones keep their
    // order.
    description.window_decoration_options = {"csd", "paper", "serverThemed"};
    description.window_decorations = "server";
    description.device_profile_json = R"({"MaxStreamingBitrate":120000000})";
    const std::string text = injected(description);
    // These values are inserted as script expressions and not inside a quoted string, so the
    // array, the mode and the profile object bring their own syntax.
    EXPECT_NE(text.find("var decorationOptions = ['csd', 'serverThemed'];"), std::string::npos);
    EXPECT_NE(text.find("var decorationMode = 'server';"), std::string::npos);
    EXPECT_NE(text.find("return {\"MaxStreamingBitrate\":120000000};"), std::string::npos);

    // Without a profile its placeholder stays; an unknown mode is no mode.
    description.window_decoration_options.clear();
    description.window_decorations = "floating";
    description.device_profile_json.reset();
    // A mode that is not recognised, such as "floating", becomes null, and an empty option list
    // still gives a valid empty array.
    const std::string plain = injected(description);
    EXPECT_NE(plain.find("return __DEVICE_PROFILE_JSON__;"), std::string::npos);
    EXPECT_NE(plain.find("var decorationOptions = [];"), std::string::npos);
    EXPECT_NE(plain.find("var decorationMode = null;"), std::string::npos);
}

TEST_F(RenderInjection, ADescriptionWithoutSettingsGivesAnEmptyServerAndView) {
    // Missing settings become '{}' and not an empty string, which JSON.parse would reject with an
    // exception.
    const std::string text = injected(web_spec());
    EXPECT_NE(text.find("userWebClient: '' }"), std::string::npos);
    EXPECT_NE(text.find("JSON.parse('{}') || {}"), std::string::npos);
}

// The render process reads no settings file of its own (it would know only
// the default directory): the browser's description brings them, and
// "pageSettings" from the browser process replaces them for later pages.
TEST_F(RenderInjection, SettingsComeWithTheDescriptionAndFollowItsUpdates) {
    // A decoy: if the render process read this file, its address would turn up in the first check
    // below in place of the description's.
    write_user_settings(R"({"serverUrl":"https://default-directory.example"})");
    LayerDescription description = web_spec();
    description.server_url = "https://first.example";
    description.settings_json = R"({"hwdec":"vaapi"})";
    const int id = open_browser(description);
    // Every call loads a new page in the same browser. The record of scripts keeps growing, so the
    // last text belongs to the newest page.
    const auto last_page = [id](const std::string& before, const std::string& after) {
        new_page(id);
        const Lines texts = scripts(id);
        return texts.empty() ? std::string() : between(texts.back(), before, after);
    };
    EXPECT_EQ(last_page("userWebClient: '", "' }"), "https://first.example");

    // Argument 0 is the server address and argument 1 the settings as JSON text. send_to_page()
    // waits for the message to be handled, so the next page already sees both.
    send_to_page(id, "pageSettings", [](cef_list_value_t* args) {
        args->set_string(args, 0, cef_cpp::String("https://second.example").get());
        args->set_string(args, 1, cef_cpp::String(R"({"hwdec":"no"})").get());
    });
    EXPECT_EQ(last_page("userWebClient: '", "' }"), "https://second.example");
    // Compared without unescaping, since this JSON has only double quotes and those stand
    // unescaped in a single-quoted string.
    EXPECT_EQ(last_page("JSON.parse('", "') || {}"), R"({"hwdec":"no"})");
    // Another browser keeps its own.
    EXPECT_EQ(between(injected(description), "userWebClient: '", "' }"), "https://first.example");
}

}  // namespace
}  // namespace crv::cef
