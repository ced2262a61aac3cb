// What the chromium engine makes of its page script's reports: the signals
// it reads, the cursor types, the menu a right click gets and where the
// history lets the page go.
#include <gtest/gtest.h>

#include <climits>

#include "cef/src/chromium/context_menus.h"
#include "cef/src/chromium/page_signals.h"
#include "cef/src/chromium/url_mapping.h"
#include "cef/testing/cef_sim.h"

namespace {

using namespace cef_runtime::chromium;
using cef_sim::MenuEntry;
using nlohmann::json;

// Wraps a report the way the engine delivers a binding call. The payload is JSON dumped into a
// string, so parse_signal has to parse a second time, and the context id 7 lies outside it.
json binding_call(const json& payload, const std::string& name = kSignalBinding) {
    return {{"name", name}, {"payload", payload.dump()}, {"executionContextId", 7}};
}

// The result is an optional around a variant: empty when the call is not a signal, otherwise
// holding the type that belongs to its "kind".
TEST(PageSignal, ReadsMenusCursorsAndFullscreenAndIgnoresAnythingElse) {
    const auto menu = parse_signal(binding_call({{"kind", "menu"},
                                                 {"x", 12},
                                                 {"y", 34},
                                                 {"link", "https://example.test/a"},
                                                 {"selection", "words"},
                                                 {"editable", true},
                                                 {"media", false}}));
    ASSERT_TRUE(menu);
    const auto* page_menu = std::get_if<PageMenu>(&*menu);
    ASSERT_NE(page_menu, nullptr);
    EXPECT_EQ(page_menu->x, 12);
    EXPECT_EQ(page_menu->y, 34);
    EXPECT_EQ(page_menu->link_url, "https://example.test/a");
    EXPECT_EQ(page_menu->selection_text, "words");
    EXPECT_TRUE(page_menu->editable);
    EXPECT_FALSE(page_menu->media);
    // The id comes from the envelope's executionContextId, not from the payload the page script
    // wrote.
    EXPECT_EQ(page_menu->world, 7);  // where its edit commands will go

    const auto cursor = parse_signal(binding_call({{"kind", "cursor"}, {"cursor", "pointer"}}));
    ASSERT_TRUE(cursor && std::holds_alternative<CursorSignal>(*cursor));
    EXPECT_EQ(std::get<CursorSignal>(*cursor).css, "pointer");

    const auto fullscreen = parse_signal(binding_call({{"kind", "fullscreen"}, {"fullscreen", true}}));
    ASSERT_TRUE(fullscreen && std::holds_alternative<FullscreenSignal>(*fullscreen));
    EXPECT_TRUE(std::get<FullscreenSignal>(*fullscreen).fullscreen);

    // Another binding (the program's own), unknown kinds and broken payloads.
    EXPECT_FALSE(parse_signal(binding_call({{"kind", "cursor"}}, "cvpNative")));
    EXPECT_FALSE(parse_signal(binding_call({{"kind", "something"}})));
    // Built by hand, since binding_call dumps its payload and could not produce broken JSON. The
    // next one is valid JSON but an array, which has no "kind" to read.
    EXPECT_FALSE(parse_signal({{"name", kSignalBinding}, {"payload", "{not json"}}));
    EXPECT_FALSE(parse_signal({{"name", kSignalBinding}, {"payload", "[1]"}}));
}

// A known kind is enough to make a signal: members of the wrong type fall back to empty text, 0 or
// false. Only a broken envelope or payload, or an unknown kind, gives no signal at all.
TEST(PageSignal, ACopyCarriesItsTextAndMembersOfTheWrongKindReadAsNothing) {
    const auto copy = parse_signal(binding_call({{"kind", "copy"}, {"text", "caf\u00e9\nline"}}));
    ASSERT_TRUE(copy && std::holds_alternative<CopySignal>(*copy));
    EXPECT_EQ(std::get<CopySignal>(*copy).text, "caf\u00e9\nline");

    // Neither 1e300 nor 4294967296, which is 2 to the 32nd, fits a 32-bit int, so both must read
    // as 0 and not as a converted remnant. Nothing is coerced either: "12" is no number, and "yes"
    // and 1 are not true.
    const json hostile[] = {
        {{"kind", "copy"}, {"text", 12}},
        {{"kind", "copy"}, {"text", {{"deep", {1, 2}}}}},
        {{"kind", "menu"}, {"x", "12"}, {"y", 1e300}, {"link", false}, {"editable", "yes"}},
        {{"kind", "menu"}, {"x", 4294967296LL}, {"selection", nullptr}},
        {{"kind", "cursor"}, {"cursor", json::array()}},
        {{"kind", "fullscreen"}, {"fullscreen", 1}},
    };
    for (const json& payload : hostile) {
        std::optional<PageSignal> signal;
        // nlohmann::json throws when a value is read as the wrong type, so the types have to be
        // checked before reading, or the exception would leave parse_signal.
        ASSERT_NO_THROW(signal = parse_signal(binding_call(payload))) << payload;
        ASSERT_TRUE(signal) << payload;
        if (const auto* copied = std::get_if<CopySignal>(&*signal)) {
            EXPECT_EQ(copied->text, "");
        } else if (const auto* menu = std::get_if<PageMenu>(&*signal)) {
            EXPECT_EQ(menu->x, 0) << payload;
            EXPECT_EQ(menu->y, 0) << payload;
            EXPECT_EQ(menu->link_url, "");
            EXPECT_EQ(menu->selection_text, "");
            EXPECT_FALSE(menu->editable);
        } else if (const auto* cursor = std::get_if<CursorSignal>(&*signal)) {
            EXPECT_EQ(cursor->css, "");
        } else {
            // The last kind left. std::get throws if the variant holds something else, so an
            // unexpected type fails the test.
            EXPECT_FALSE(std::get<FullscreenSignal>(*signal).fullscreen);
        }
    }
    // A call whose name or payload is not text, or that is no object at all.
    EXPECT_FALSE(parse_signal({{"name", 5}, {"payload", "{}"}}));
    // The payload must be text; even an empty object in its place is refused.
    EXPECT_FALSE(parse_signal({{"name", kSignalBinding}, {"payload", json::object()}}));
    EXPECT_FALSE(parse_signal(json::array({kSignalBinding})));
}

TEST(PageSignal, CssCursorsBecomeTheTypesThatShowThem) {
    // The names cross over: CSS "default" is the arrow, CT_POINTER, while CSS "pointer" is the
    // hand, CT_HAND. An unknown name falls back to the arrow.
    const std::pair<const char*, cef_cursor_type_t> cases[] = {
        {"default", CT_POINTER},
        {"pointer", CT_HAND},
        {"text", CT_IBEAM},
        {"wait", CT_WAIT},
        {"progress", CT_PROGRESS},
        {"help", CT_HELP},
        {"crosshair", CT_CROSS},
        {"move", CT_MOVE},
        {"ew-resize", CT_EASTWESTRESIZE},
        {"ns-resize", CT_NORTHSOUTHRESIZE},
        {"nwse-resize", CT_NORTHWESTSOUTHEASTRESIZE},
        {"col-resize", CT_COLUMNRESIZE},
        {"not-allowed", CT_NOTALLOWED},
        {"none", CT_NONE},
        {"grab", CT_GRAB},
        {"zoom-in", CT_ZOOMIN},
        {"no-such-cursor", CT_POINTER},
    };
    for (const auto& [css, type] : cases) {
        EXPECT_EQ(cursor_type(css), type) << css;
    }
}

// Builds a history reply with the current index and the entries. Ids start at 40, so entry 0 has
// id 40 and an id cannot be mistaken for an index.
json navigation(int current, std::vector<std::string> urls) {
    json entries = json::array();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        entries.push_back({{"id", static_cast<int>(i) + 40}, {"url", urls[i]}});
    }
    return {{"currentIndex", current}, {"entries", entries}};
}

TEST(PageMenuHistory, TheEnginesBlankFirstPageIsNoStepBack) {
    struct Case {
        json navigation;
        bool back;
        bool forward;
    };
    const Case cases[] = {
        {navigation(1, {"about:blank", "https://a/"}), false, false},
        {navigation(2, {"about:blank", "https://a/", "https://b/"}), true, false},
        {navigation(1, {"about:blank", "https://a/", "https://b/"}), false, true},
        {navigation(1, {"https://a/", "https://b/"}), true, false},
        {navigation(0, {"https://a/", "https://b/"}), false, true},
        {json::object(), false, false},
        // A history that does not read as one offers no move.
        {json::array({1, 2}), false, false},
        {{{"currentIndex", "1"}, {"entries", navigation(0, {"https://a/", "https://b/"})["entries"]}}, false, false},
        {navigation(INT_MAX, {"https://a/", "https://b/"}), false, false},
        {navigation(-1, {"https://a/", "https://b/"}), false, false},
        {{{"currentIndex", 1}, {"entries", "ab"}}, false, false},
        {{{"currentIndex", 1}, {"entries", json::array({1, {{"url", "https://b/"}}, {{"id", "x"}}})}}, false, false},
    };
    for (const Case& c : cases) {
        // Both answers are checked for each case, so a malformed history must close both
        // directions and not merely one.
        const History history = history_of(c.navigation);
        EXPECT_EQ(history.can_go_back, c.back) << c.navigation.dump();
        EXPECT_EQ(history.can_go_forward, c.forward) << c.navigation.dump();
    }
}

TEST(PageMenuModel, FieldsGetEditCommandsSelectionsCopyAndPagesTheirHistory) {
    const MenuEntry separator = MenuEntry::separator();
    PageMenu plain;
    // The history pair is back, then forward. A direction that is not available stays in the menu
    // as a disabled entry, so the other entries keep their places.
    EXPECT_EQ(desktop_menu(plain, {true, false}),
              (std::vector<MenuEntry>{{MENU_ID_BACK, "&Back", MENUITEMTYPE_COMMAND, true},
                                      {MENU_ID_FORWARD, "&Forward", MENUITEMTYPE_COMMAND, false},
                                      {MENU_ID_RELOAD, "Re&load", MENUITEMTYPE_COMMAND, true},
                                      separator,
                                      {MENU_ID_PRINT, "&Print...", MENUITEMTYPE_COMMAND, true},
                                      {MENU_ID_VIEW_SOURCE, "View s&ource", MENUITEMTYPE_COMMAND,
                                       true}}));

    PageMenu field;
    field.editable = true;
    // Both directions are open here, yet no history entry appears: being editable takes precedence
    // over the page's own menu. Without a selection Cut and Copy are disabled, while Paste and
    // Select All stay enabled.
    const auto empty_field = desktop_menu(field, {true, true});
    EXPECT_EQ(empty_field,
              (std::vector<MenuEntry>{{MENU_ID_CUT, "Cu&t", MENUITEMTYPE_COMMAND, false},
                                      {MENU_ID_COPY, "&Copy", MENUITEMTYPE_COMMAND, false},
                                      {MENU_ID_PASTE, "&Paste", MENUITEMTYPE_COMMAND, true},
                                      separator,
                                      {MENU_ID_SELECT_ALL, "Select &All", MENUITEMTYPE_COMMAND,
                                       true}}));
    // A selection is what enables entries 0 and 1, Cut and Copy.
    field.selection_text = "abc";
    const auto selected_field = desktop_menu(field, {});
    EXPECT_TRUE(selected_field[0].enabled);
    EXPECT_TRUE(selected_field[1].enabled);

    PageMenu selection;
    selection.selection_text = "words";
    // Selected text outside a field can only be copied, and the history entries give way to that
    // single command.
    EXPECT_EQ(desktop_menu(selection, {true, true}),
              (std::vector<MenuEntry>{{MENU_ID_COPY, "&Copy", MENUITEMTYPE_COMMAND, true}}));
}

TEST(PageMenuClick, CarriesTheProgramsFormOfTheLinkAndTheTypeFlags) {
    const UrlMapping mapping({"app"});
    PageMenu menu;
    menu.x = 5;
    menu.y = 6;
    menu.link_url = mapping.to_engine("app://resources/about.html");
    menu.selection_text = "x";
    const cef_runtime::MenuClick click = menu_click(menu, mapping);
    EXPECT_EQ(click.x, 5);
    EXPECT_EQ(click.y, 6);
    EXPECT_EQ(click.link_url, "app://resources/about.html");
    // Comparing the whole value also shows that the media and editable bits are not set. The page
    // bit is there in both clicks, and the others follow from the members that are filled in.
    EXPECT_EQ(click.type_flags, CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK | CM_TYPEFLAG_SELECTION);

    PageMenu field;
    field.editable = true;
    field.media = true;
    EXPECT_EQ(menu_click(field, mapping).type_flags,
              CM_TYPEFLAG_PAGE | CM_TYPEFLAG_MEDIA | CM_TYPEFLAG_EDITABLE);
}

}  // namespace
