// The bridge's pure rules: argument reading, theme colours, page origins and
// the window colour record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/origin.h"
#include "crv_cef/bridge/theme_colour.h"
#include "crv_cef/bridge/window_colour.h"
#include "include/capi/cef_values_capi.h"
#include "include/internal/cef_string.h"

namespace crv::cef {
namespace {

using List = cef_cpp::Ref<cef_list_value_t>;

List new_list() { return List::adopt(cef_list_value_create()); }

TEST(BridgeArguments, NumbersRoundHalfAwayFromZeroAndClamp) {
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {1500.6, 1501},
        {1500.5, 1501},
        {1500.4, 1500},
        {-2.5, -3},
        {-0.4, 0},
        {std::nan(""), 0},
        {1e300, std::numeric_limits<std::int32_t>::max()},
        {-1e300, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {2147483647.4, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        const List list = new_list();
        list->set_double(list.get(), 0, c.value);
        EXPECT_EQ(read_number(list.get(), 0), c.expected) << c.value;
    }
}

TEST(BridgeArguments, EntriesOfOtherTypesAndMissingEntriesReadNeutral) {
    const List list = new_list();
    list->set_int(list.get(), 0, -7);
    list->set_string(list.get(), 1, cef_cpp::String("42").get());
    list->set_bool(list.get(), 2, 1);
    list->set_null(list.get(), 3);
    list->set_double(list.get(), 4, 0.25);
    EXPECT_EQ(read_number(list.get(), 0), -7);
    EXPECT_EQ(read_number(list.get(), 1), 0);  // a text is not a number
    EXPECT_EQ(read_number(list.get(), 3), 0);
    EXPECT_EQ(read_number(list.get(), 9), 0);
    EXPECT_EQ(read_real(list.get(), 4), 0.25);
    EXPECT_EQ(read_real(list.get(), 0), -7.0);  // a whole number arrives as an integer
    EXPECT_EQ(read_real(list.get(), 1), 0.0);
    EXPECT_EQ(read_real(list.get(), 9), 0.0);
    EXPECT_TRUE(read_flag(list.get(), 2));
    EXPECT_FALSE(read_flag(list.get(), 0));
    EXPECT_FALSE(read_flag(list.get(), 9));
    EXPECT_EQ(read_text(list.get(), 1), "42");
    EXPECT_EQ(read_text(list.get(), 0), "");
    EXPECT_EQ(read_text(list.get(), 9), "");
    EXPECT_EQ(read_optional_text(list.get(), 1), "42");
    EXPECT_EQ(read_optional_text(list.get(), 3), std::nullopt);
    EXPECT_EQ(read_optional_text(list.get(), 9), std::nullopt);
    // A message may come without an argument list at all.
    EXPECT_EQ(read_number(nullptr, 0), 0);
    EXPECT_EQ(read_text(nullptr, 0), "");
    EXPECT_EQ(argument_count(nullptr), 0U);
    EXPECT_EQ(argument_count(list.get()), 5U);
}

TEST(BridgeArguments, TextsConvertFromUtf16AndKeepInteriorNuls) {
    const List list = new_list();
    // "é", a lone high surrogate, "x", NUL, "y", a lone low surrogate.
    const char16_t units[] = {0x00E9, 0xD800, u'x', 0, u'y', 0xDC00};
    cef_string_t text{};
    cef_string_utf16_set(units, std::size(units), &text, 1);
    list->set_string(list.get(), 0, &text);
    cef_string_utf16_clear(&text);
    EXPECT_EQ(read_text(list.get(), 0), std::string("\xC3\xA9\xEF\xBF\xBDx\0y\xEF\xBF\xBD", 11));

    // A huge text arrives whole.
    const std::string huge(4 * 1024 * 1024, 'a');
    list->set_string(list.get(), 1, cef_cpp::String(huge).get());
    EXPECT_EQ(read_text(list.get(), 1).size(), huge.size());
}

TEST(BridgeThemeColour, HashAndSixOrThreeHexDigitsElseBlack) {
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"#1a2B3c", 0x1A2B3C},
        {"#ABC", 0xAABBCC},
        {"#fff", 0xFFFFFF},
        {"#000000", 0},
        {"red", 0},
        {"", 0},
        {"#", 0},
        {"#12345", 0},
        {"#1234567", 0},
        {"#12345g", 0},
        {"1a2b3c", 0},
        {" #1a2b3c", 0},
        {"#1a2b3c ", 0},
        {"#abcd", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_theme_colour(c.text), c.expected) << c.text;
    }
}

constexpr auto kProgramLoad = static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_DIRECT_LOAD_FLAG);

TEST(BridgeOriginRule, UrlsGiveSchemeHostAndPort) {
    const struct {
        const char* url;
        std::optional<Origin> expected;
    } cases[] = {
        {"https://Media.Example/web/index.html", Origin{"https", "media.example", 443}},
        {"HTTP://host:8096/web/", Origin{"http", "host", 8096}},
        {"http://host:/x", Origin{"http", "host", 80}},
        {"http://user:pw@host:81/", Origin{"http", "host", 81}},
        {"http://[::1]:8096/web", Origin{"http", "[::1]", 8096}},
        {"http://host?x=1", Origin{"http", "host", 80}},
        {"app://resources/overlay.html", Origin{"app", "resources", 0}},
        {"http://host:99999/", std::nullopt},
        {"http://host:8o/", std::nullopt},
        {"http:///path", std::nullopt},
        {"about:blank", std::nullopt},
        {"data:text/html,hi", std::nullopt},
        {"", std::nullopt},
        {"://host/", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(origin_of(c.url), c.expected) << c.url;
    }
    EXPECT_EQ(origin_text(origin_of("HTTPS://Host/a")), "https://host");
    EXPECT_EQ(origin_text(origin_of("http://host:8096/")), "http://host:8096");
    EXPECT_EQ(origin_text(std::nullopt), "null");
}

TEST(BridgeOriginRule, EachLayerTrustsOnlyItsOwnPages) {
    const std::optional<LayerKind> web = LayerKind::Web;
    const std::optional<LayerKind> overlay = LayerKind::Overlay;
    const std::optional<LayerKind> about = LayerKind::About;
    const struct {
        std::optional<LayerKind> kind;
        const char* page;
        const char* server;
        bool trusted;
    } cases[] = {
        {web, "http://server:8096/web/index.html", "http://server:8096", true},
        {web, "http://SERVER:8096/web/#!/home", "http://server:8096/", true},
        {web, "https://media.example/web/", "https://media.example:443", true},
        {web, "http://media.example:80/", "http://media.example", true},
        {web, "http://other:8096/web/", "http://server:8096", false},
        {web, "http://server:8097/web/", "http://server:8096", false},
        {web, "https://server:8096/web/", "http://server:8096", false},
        {web, "http://server.evil:8096/", "http://server:8096", false},
        {web, "http://server:8096@evil/", "http://server:8096", false},
        {web, "app://resources/overlay.html", "http://server:8096", false},
        {web, "http://server:8096/web/", "", false},
        {web, "", "", false},
        {web, "about:blank", "http://server:8096", false},
        {web, "app://resources/overlay.html", "app://resources/", false},
        {overlay, "app://resources/overlay.html", "http://server:8096", true},
        {overlay, "APP://Resources/overlay.html", "", true},
        {overlay, "http://server:8096/web/", "http://server:8096", false},
        {overlay, "app://resources.evil/overlay.html", "", false},
        {overlay, "app://resources:1/overlay.html", "", false},
        {overlay, "app://other/overlay.html", "", false},
        {about, "app://resources/about.html", "", true},
        {about, "https://media.example/", "https://media.example", false},
        {std::nullopt, "app://resources/overlay.html", "", false},
    };
    for (const auto& c : cases) {
        // The web layer's origin is that of the server the program loaded.
        WebOrigin reached;
        reached.on_committed(c.server, kProgramLoad);
        EXPECT_EQ(page_may_send(c.kind, c.page, reached.get()), c.trusted)
            << (c.kind ? static_cast<int>(*c.kind) : -1) << " " << c.page << " / " << c.server;
    }
}

TEST(BridgeOriginRule, TheWebOriginIsWhereTheProgramsOwnNavigationArrived) {
    const auto with = [](cef_transition_type_t base, std::uint32_t flags) {
        return static_cast<cef_transition_type_t>(static_cast<std::uint32_t>(base) | flags);
    };
    const struct {
        const char* what;
        const char* url;
        cef_transition_type_t transition;
        const char* origin_after;
    } steps[] = {
        {"the saved server, redirected to https", "https://media.example/web/", kProgramLoad,
         "https://media.example"},
        {"a link of the page to another site", "https://evil.example/", TT_LINK,
         "https://media.example"},
        {"a reload", "https://evil.example/", TT_RELOAD, "https://media.example"},
        {"a history move to a page the program once loaded", "http://old.example/",
         with(TT_EXPLICIT, TT_DIRECT_LOAD_FLAG | TT_FORWARD_BACK_FLAG), "https://media.example"},
        {"the page's own navigation of unknown source", "https://evil.example/", TT_EXPLICIT,
         "https://media.example"},
        {"a server whose host the engine reports in ASCII form",
         "https://xn--mdchen-bua.example:8920/web/", kProgramLoad,
         "https://xn--mdchen-bua.example:8920"},
        {"a blank page the program loaded", "about:blank", kProgramLoad, "null"},
        {"back to a server", "HTTP://Media.Example:80/web/", kProgramLoad, "http://media.example"},
        {"the program's own pages are never the server", "app://resources/overlay.html",
         kProgramLoad, "null"},
    };
    WebOrigin reached;
    EXPECT_EQ(reached.get(), std::nullopt);
    for (const auto& step : steps) {
        reached.on_committed(step.url, step.transition);
        EXPECT_EQ(origin_text(reached.get()), step.origin_after) << step.what;
    }
}

class Outputs {
public:
    WindowColourOutputs outputs(bool caption = true) {
        WindowColourOutputs out;
        out.text = [this](std::string_view text) { calls.push_back("text " + std::string(text)); };
        if (caption) {
            out.caption = [this](std::uint32_t rgb) { calls.push_back("caption " + std::to_string(rgb)); };
        }
        return out;
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

TEST(BridgeWindowColour, NothingChangesUntilEnabledThenEveryChangeApplies) {
    Outputs seen;
    WindowColour record(0x101010, 0x101010, seen.outputs());
    record.apply();
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"caption 1052688", "text #101010"}));
    record.set_video_colour(0x000000);
    record.set_page_colour(0xABCDEF);
    record.set_video_is_current(true);
    EXPECT_TRUE(seen.take().empty());  // the overlay is still up

    record.enable();  // the video flag is set: the video colour shows
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"caption 0", "text #000000"}));
    record.set_video_is_current(true);  // no real change
    record.set_page_colour(0x123456);   // not the colour shown
    EXPECT_TRUE(seen.take().empty());
    record.set_video_is_current(false);
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"caption 1193046", "text #123456"}));
    record.set_page_colour(0x123456);  // the colour already shown
    record.apply();
    EXPECT_TRUE(seen.take().empty());
    record.set_page_colour(0xFFFFFF);
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"caption 16777215", "text #ffffff"}));

    record.uninstall();  // teardown: later changes stay inside
    record.set_page_colour(0x010203);
    record.set_video_is_current(true);
    EXPECT_TRUE(seen.take().empty());
}

TEST(BridgeWindowColour, WithoutACaptionOnlyThePlayerBackgroundChanges) {
    Outputs seen;
    WindowColour record(0x000000, 0x101010, seen.outputs(false));
    record.enable();
    record.set_page_colour(0xA0B0C0);
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"text #101010", "text #a0b0c0"}));
}

}  // namespace
}  // namespace crv::cef
