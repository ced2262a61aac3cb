// The app://resources/ scheme and the placeholders of the injected shim.
#include <gtest/gtest.h>

#include "crv_cef/resource/embedded_files.h"
#include "crv_cef/resource/scheme_handler.h"
#include "crv_cef/resource/templates.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

TEST(EmbeddedFiles, TableNamesMimeTypesAndCrlfText) {
    const std::pair<const char*, const char*> served[] = {
        {"about.html", "text/html"},
        {"about.js", "application/javascript"},
        {"client-settings.js", "application/javascript"},
        {"connectivityHelper.js", "application/javascript"},
        {"context-menu.js", "application/javascript"},
        {"input-plugin.js", "application/javascript"},
        {"logo.png", "image/png"},
        {"mpv-audio-player.js", "application/javascript"},
        {"mpv-player-base.js", "application/javascript"},
        {"mpv-video-player.js", "application/javascript"},
        {"native-shim.js", "application/javascript"},
        {"overlay.css", "text/css"},
        {"overlay.html", "text/html"},
        {"overlay.js", "application/javascript"},
        {"overlay.lang.js", "application/javascript"},
    };
    for (const auto& [name, mime] : served) {
        const EmbeddedFile* file = find_served_file(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->mime_type, mime);
        EXPECT_FALSE(file->bytes.empty()) << name;
        // The PNG is left out because it is binary: its signature alone contains a line feed that
        // follows no carriage return.
        if (file->mime_type != "image/png") {
            const std::string_view text = file->text();
            for (std::size_t i = text.find('\n'); i != std::string_view::npos;
                 i = text.find('\n', i + 1)) {
                // The i > 0 test comes first because a line feed at the very start has no
                // character before it to look at.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " has a bare LF at " << i;
            }
        }
    }
    // The 15 served files above and the 2 injected ones below make up the 17, so a file added to
    // the table has to be added here too.
    EXPECT_EQ(embedded_files().size(), 17U);
    // The injected scripts are in the table but are not served, so only the lookup that ignores
    // serving finds them.
    for (const char* injected : {"csd.js", "select-menu.js"}) {
        EXPECT_EQ(find_served_file(injected), nullptr);
        EXPECT_NE(find_embedded_file(injected), nullptr);
    }
    const EmbeddedFile* logo = find_served_file("logo.png");
    // A PNG file starts with one non-text byte, so the letters begin at index 1.
    EXPECT_EQ(logo->text().substr(1, 3), "PNG");
}

TEST(Templates, EscapingAndReplacement) {
    // The bytes e2 80 a8 are U+2028, a line separator that older JavaScript does not allow inside
    // a string literal, so it is escaped like the line breaks.
    EXPECT_EQ(escape_single_quoted("it's a\\b\r\n\xe2\x80\xa8z"), "it\\'s a\\\\b\\r\\n\\u2028z");
    const std::string shim =
        "var u='__SERVER_URL__';var s=JSON.parse('__SETTINGS_JSON__');var v='__APP_VERSION__';"
        "var o=__WINDOW_DECORATION_OPTIONS__;var p=__DEVICE_PROFILE_JSON__;"
        "var d=__WINDOW_DECORATIONS__;var u2='__SERVER_URL__';";
    PlaceholderValues values;
    values.server_url = "https://o'brien.example/";
    // The JSON holds two backslashes, which stand for one. Escaping for the JavaScript literal
    // doubles them to four; the literal takes one layer off and JSON.parse the other, leaving a
    // single backslash in the name.
    values.settings_json = R"({"deviceName":"a\\b'c"})";
    values.decoration_options = {"csd", "server"};
    values.decoration_mode = "serverThemed";
    values.device_profile_json = R"({"Name":"x"})";
    // The URL and the settings are escaped for the quotes already in the script. The options and
    // the mode bring their own quotes, and the profile goes in as bare JSON. Both uses of the URL
    // are filled.
    EXPECT_EQ(fill_placeholders(shim, values),
              "var u='https://o\\'brien.example/';"
              "var s=JSON.parse('{\"deviceName\":\"a\\\\\\\\b\\'c\"}');var v='0.1.0-dev';"
              "var o=['csd', 'server'];var p={\"Name\":\"x\"};"
              "var d='serverThemed';var u2='https://o\\'brien.example/';");
    PlaceholderValues empty;
    // Unset values differ: the options become an empty array, the mode becomes null and the URL an
    // empty string, but the profile's token stays in the text.
    EXPECT_EQ(fill_placeholders("[__WINDOW_DECORATION_OPTIONS__|__DEVICE_PROFILE_JSON__|"
                                "__WINDOW_DECORATIONS__|'__SERVER_URL__']",
                                empty),
              "[[]|__DEVICE_PROFILE_JSON__|null|'']");
}

TEST(Templates, ValuesHoldingTokensAreInsertedAsTheyAre) {
    // Filling must be a single pass over the template. Replacing one token after another would
    // also expand the tokens inside values already inserted. This text has no quotes or
    // backslashes, so escaping leaves it as it is.
    const std::string every_token =
        "__SERVER_URL__ __SETTINGS_JSON__ __APP_VERSION__ __WINDOW_DECORATION_OPTIONS__ "
        "__DEVICE_PROFILE_JSON__ __WINDOW_DECORATIONS__";
    PlaceholderValues values;
    values.server_url = "http://h/" + every_token;
    values.settings_json = R"({"deviceName":")" + every_token + R"("})";
    values.device_profile_json = R"({"Name":")" + every_token + R"("})";
    values.decoration_mode = "csd";
    EXPECT_EQ(fill_placeholders("u='__SERVER_URL__';s='__SETTINGS_JSON__';p=__DEVICE_PROFILE_JSON__;"
                                "d=__WINDOW_DECORATIONS__;",
                                values),
              "u='http://h/" + every_token + "';s='{\"deviceName\":\"" + every_token +
                  "\"}';p={\"Name\":\"" + every_token + "\"};d='csd';");
    // Underscores next to a token, and a token cut short.
    EXPECT_EQ(fill_placeholders("___APP_VERSION___ __APP_VERSION _", values), "_0.1.0-dev_ __APP_VERSION _");
}

class ResourceScheme : public HostTest {
protected:
    // The host has to be started before a layer can be opened. The layer is kept in a member
    // because fetch() asks in the name of its browser.
    void SetUp() override {
        start(PaintMode::Software);
        m_overlay = open_layer("overlay");
    }
    // As the overlay's page asks for it.
    cef_sim::FetchResult fetch(const std::string& url) const {
        // The 4096 is the most one read may return; the logo test's count of reads depends on it.
        return cef_sim::fetch(url, 4096, browser_id(m_overlay));
    }

    LayerPtr m_overlay;
};

TEST_F(ResourceScheme, OnlyTheProgramsOwnLayersAreServed) {
    const LayerPtr about = open_layer("about");
    const LayerPtr web = open_layer("web");
    const LayerPtr other = open_layer("panel");
    const struct {
        const char* who;
        int browser_id;
        bool served;
    } askers[] = {
        {"overlay", browser_id(m_overlay), true},
        {"about", browser_id(about), true},
        {"a server's page in the web layer", browser_id(web), false},
        {"a layer of no known kind", browser_id(other), false},
        {"no browser", 0, false},
    };
    for (const auto& asker : askers) {
        // One script that gets data put in front, one plain embedded file, and a style sheet that
        // is not in the embedded table: the asker decides for all three kinds.
        for (const char* url : {"app://resources/about.js", "app://resources/overlay.html",
                                "app://resources/theme.css"}) {
            EXPECT_EQ(cef_sim::fetch(url, 4096, asker.browser_id).served, asker.served)
                << asker.who << " " << url;
        }
    }
}

TEST_F(ResourceScheme, ServesEveryPathAndRefusesTheRest) {
    struct Case {
        const char* url;
        bool served;
        const char* mime;
    };
    // The query and the fragment are cut off before the name is looked up. The refused ones are a
    // name in the wrong case, an injected script, another host, an empty name and a path with
    // "..", although the last would lead to an existing file.
    const Case cases[] = {
        {"app://resources/overlay.html?x=1#top", true, "text/html"},
        {"app://resources/overlay.html#frag", true, "text/html"},
        {"app://resources/theme.css", true, "text/css"},
        {"app://resources/about.js", true, "application/javascript"},
        {"app://resources/overlay.lang.js", true, "application/javascript"},
        {"app://resources/Logo.png", false, ""},
        {"app://resources/csd.js", false, ""},
        {"app://other/overlay.html", false, ""},
        {"app://resources/", false, ""},
        {"app://resources/../resources/overlay.html", false, ""},
    };
    for (const Case& c : cases) {
        const cef_sim::FetchResult result = fetch(c.url);
        EXPECT_EQ(result.served, c.served) << c.url;
        if (c.served) {
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(result.status_text, "OK");
            EXPECT_EQ(result.mime_type, c.mime);
            EXPECT_EQ(result.charset, "");
            // The announced length must match the bytes delivered, also for theme.css and
            // about.js, whose bodies are not just embedded files.
            EXPECT_EQ(result.response_length, static_cast<int64_t>(result.body.size()));
        }
    }
    EXPECT_EQ(fetch("app://resources/overlay.html?q").body,
              find_served_file("overlay.html")->text());
    EXPECT_EQ(fetch("app://resources/theme.css").body, ":root{--bg-color:#101010}");
}

TEST_F(ResourceScheme, AboutScriptStartsWithItsData) {
    const std::string body = fetch("app://resources/about.js").body;
    const std::string prefix = "var _aboutData = " + about_data_json() + ";\n";
    // The prefix is built with about_data_json() itself, so this literal start is what pins the
    // content of the data down.
    EXPECT_TRUE(body.starts_with("var _aboutData = {\"app\":\"0.1.0-dev+e9df081\",\"cef\":\""));
    EXPECT_EQ(body, prefix + std::string(find_served_file("about.js")->text()));
    // Logging to a file is off in this process: no logFile member.
    EXPECT_EQ(about_data_json().find("logFile"), std::string::npos);
    // The directory starts with a slash, which makes it an absolute path.
    EXPECT_NE(about_data_json().find(",\"configDir\":\"/"), std::string::npos);
}

TEST_F(ResourceScheme, LogoIsReadInChunks) {
    // The logo's 72342 bytes through reads of at most 4096 bytes: 17 full
    // reads and one of 2710; the final read returns 0 and is not counted.
    const cef_sim::FetchResult result = fetch("app://resources/logo.png");
    // The size is checked first, since the read count below holds only for a logo of exactly this
    // size.
    ASSERT_EQ(find_served_file("logo.png")->bytes.size(), 72342U);
    EXPECT_EQ(result.body.size(), 72342U);
    EXPECT_EQ(result.data_reads, 18);
}

}  // namespace
}  // namespace crv::cef
