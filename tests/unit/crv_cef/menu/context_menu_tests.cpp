// Context menus of the layers, driven through the sim engine: the engine's
// model is edited, the page draws the menu and answers, and the answer ends
// the engine's menu or runs one of the program's commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "crv_cef/hooks.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace cef_sim {
void PrintTo(const MenuEntry& entry, std::ostream* out) {
    *out << "{" << entry.command_id << " \"" << entry.label << "\" type=" << entry.type
         << " enabled=" << entry.enabled << "}";
}
}  // namespace cef_sim

namespace crv::cef {
namespace {

using cef_sim::MenuEntry;
using Lines = std::vector<std::string>;
using Model = std::vector<MenuEntry>;
using testing::FakePlatform;

const MenuEntry kSep = MenuEntry::separator();
const MenuEntry kBack{MENU_ID_BACK, "&Back"};
const MenuEntry kCopy{MENU_ID_COPY, "&Copy", MENUITEMTYPE_COMMAND, false};
const MenuEntry kPrint{MENU_ID_PRINT, "&Print..."};
const MenuEntry kViewSource{MENU_ID_VIEW_SOURCE, "View s&ource"};
const MenuEntry kOwnReload{MENU_ID_RELOAD, "Re&load page"};
const MenuEntry kReload{MENU_ID_RELOAD, "Reload"};
const MenuEntry kToggle{26500, "Toggle Fullscreen"};
const MenuEntry kAbout{26501, "About"};
const MenuEntry kExit{26502, "Exit"};

class ContextMenus : public HostTest {
protected:
    void SetUp() override {
        m_without_renderer = true;
        start(PaintMode::Software);
        set_quit_request_action([this] { ++m_quits; });
        set_open_about_action([this] { ++m_abouts; });
        // Page messages count only from the layer's own pages; the
        // program's overlay page needs no saved server to be trusted.
        m_layer = open_layer("overlay", "app://resources/overlay.html");
        m_id = browser_id(m_layer);
    }
    void TearDown() override {
        set_quit_request_action(nullptr);
        set_open_about_action(nullptr);
        HostTest::TearDown();
    }

    // Opens a menu on the layer's page and returns its record.
    cef_sim::ContextMenuRecord open(int id, Model model, int x = 10, int y = 20) {
        const std::size_t before = cef_sim::context_menus(id).size();
        cef_sim::open_context_menu(id, x, y, std::move(model));
        settle();
        const auto menus = cef_sim::context_menus(id);
        EXPECT_EQ(menus.size(), before + 1);
        return menus.empty() ? cef_sim::ContextMenuRecord{} : menus.back();
    }
    cef_sim::ContextMenuRecord last_menu(int id) const {
        const auto menus = cef_sim::context_menus(id);
        return menus.empty() ? cef_sim::ContextMenuRecord{} : menus.back();
    }
    // The page's answer through its native functions.
    void choose(int id, std::vector<cef_sim::MessageValue> args) {
        cef_sim::send_values_from_renderer(id, "menuItemSelected", std::move(args));
        settle();
    }
    Lines scripts(int id) const { return cef_sim::browser(id)->scripts; }

    LayerPtr m_layer;
    int m_id = 0;
    std::atomic<int> m_quits{0};
    std::atomic<int> m_abouts{0};
};

TEST_F(ContextMenus, TheModelIsEditedIntoTheProgramsMenu) {
    struct Case {
        const char* what;
        Model engine;
        Model shown;
    };
    const std::vector<Case> cases{
        {"no Reload: appended; Print and View Source go",
         {kBack, kPrint, kSep, kCopy, kViewSource},
         {kBack, kSep, kCopy, kReload, kSep, kToggle, kAbout, kExit}},
        {"the page's own Reload stays where it is",
         {kOwnReload, kSep, kCopy},
         {kOwnReload, kSep, kCopy, kSep, kToggle, kAbout, kExit}},
        {"trailing separators go before the program's one",
         {kBack, kReload, kSep, kSep},
         {kBack, kReload, kSep, kToggle, kAbout, kExit}},
        {"an empty menu still gets Reload and the program's items",
         {},
         {kReload, kSep, kToggle, kAbout, kExit}},
    };
    for (const Case& c : cases) {
        const auto record = open(m_id, c.engine);
        EXPECT_EQ(record.model, c.shown) << c.what;
        EXPECT_TRUE(record.run_by_program) << c.what;
        // End it, so that the next one may open.
        cef_sim::send_values_from_renderer(m_id, "menuDismissed", {});
        settle();
        EXPECT_EQ(last_menu(m_id).outcome, "cancel") << c.what;
    }
}

TEST_F(ContextMenus, ThePageDrawsTheMenuWithoutAccessKeyMarks) {
    open(m_id, {kBack, {MENU_ID_FORWARD, "For&&ward", MENUITEMTYPE_COMMAND, false}, kSep, {MENU_ID_COPY, "Say \"&hi\"\xe2\x80\xa8"}},
         33, 44);
    EXPECT_EQ(FakePlatform::the().calls().back(), "show_context_menu(33,44)");
    EXPECT_EQ(scripts(m_id).back(),
              "window._showContextMenu(["
              "{\"id\":100,\"label\":\"Back\",\"enabled\":true},"
              "{\"id\":101,\"label\":\"Forward\",\"enabled\":false},"
              "{\"sep\":true},"
              "{\"id\":113,\"label\":\"Say \\\"hi\\\"\\u2028\",\"enabled\":true},"
              "{\"id\":102,\"label\":\"Reload\",\"enabled\":true},"
              "{\"sep\":true},"
              "{\"id\":26500,\"label\":\"Toggle Fullscreen\",\"enabled\":true},"
              "{\"id\":26501,\"label\":\"About\",\"enabled\":true},"
              "{\"id\":26502,\"label\":\"Exit\",\"enabled\":true}],33,44)");
}

TEST_F(ContextMenus, EngineCommandsContinueAndProgramCommandsCancelAndRun) {
    // Back: the engine runs its own command, with no event flags.
    open(m_id, {kBack});
    choose(m_id, {MENU_ID_BACK});
    auto menu = last_menu(m_id);
    EXPECT_EQ(menu.outcome, "cont(100,0)");
    EXPECT_EQ(menu.events, (Lines{"on_context_menu_command(100)=0", "engine ran(100)",
                                  "on_context_menu_dismissed"}));

    // Exit: the engine's menu is cancelled and the program quits.
    open(m_id, {kBack});
    choose(m_id, {26502});
    menu = last_menu(m_id);
    EXPECT_EQ(menu.outcome, "cancel");
    EXPECT_EQ(menu.events, Lines{"on_context_menu_dismissed"});
    EXPECT_EQ(m_quits, 1);

    // A real number from the page reads as the nearest integer.
    open(m_id, {kBack});
    choose(m_id, {26500.2});
    EXPECT_EQ(last_menu(m_id).outcome, "cancel");
    EXPECT_EQ(FakePlatform::the().calls().back(), "toggle_fullscreen");

    open(m_id, {kBack});
    choose(m_id, {26501});
    EXPECT_EQ(m_abouts, 1);

    // A program id the program has no command for only ends the menu.
    open(m_id, {kBack});
    choose(m_id, {26999});
    EXPECT_EQ(last_menu(m_id).outcome, "cancel");
    EXPECT_EQ(m_quits, 1);
    EXPECT_EQ(m_abouts, 1);

    // No choice: an answer without an id, or the page's dismissal.
    open(m_id, {kBack});
    choose(m_id, {});
    EXPECT_EQ(last_menu(m_id).outcome, "cancel");
}

TEST_F(ContextMenus, OneMenuAtATimeAndLateAnswersAreIgnored) {
    const LayerPtr about = open_layer("about", "app://resources/about.html");
    const int other_id = browser_id(about);
    open(m_id, {kBack});
    // A second menu anywhere in the program is cancelled at once.
    auto second = open(other_id, {kBack});
    EXPECT_TRUE(second.run_by_program);
    EXPECT_EQ(second.outcome, "cancel");
    second = open(m_id, {kCopy});
    EXPECT_EQ(second.outcome, "cancel");
    EXPECT_EQ(cef_sim::context_menus(m_id).front().outcome, "");  // the first stays open

    choose(m_id, {MENU_ID_BACK});
    EXPECT_EQ(cef_sim::context_menus(m_id).front().outcome, "cont(100,0)");
    // The page answers again: no completion is registered any more.
    choose(m_id, {26502});
    cef_sim::send_values_from_renderer(m_id, "menuDismissed", {});
    settle();
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(cef_sim::context_menus(m_id).front().outcome, "cont(100,0)");

    // The menu is over: the other layer may open one now.
    open(other_id, {kBack});
    choose(other_id, {26502});
    EXPECT_EQ(last_menu(other_id).outcome, "cancel");
    EXPECT_EQ(m_quits, 1);
}

TEST_F(ContextMenus, AForgottenMenuIsReplacedAndItsCompletionIsStale) {
    open(m_id, {kBack});
    // Close-all forgets the active menu (the browsers are not closed here);
    // the page's late answer to it then changes nothing.
    m_registry->begin_close_all();
    choose(m_id, {26502});
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(last_menu(m_id).outcome, "");
    // The layer's next menu replaces the forgotten one, whose engine menu is
    // cancelled; the page answers the new one.
    open(m_id, {kBack});
    auto menus = cef_sim::context_menus(m_id);
    ASSERT_EQ(menus.size(), 2U);
    EXPECT_EQ(menus[0].outcome, "cancel");
    EXPECT_EQ(menus[1].outcome, "");
    choose(m_id, {MENU_ID_BACK});
    EXPECT_EQ(last_menu(m_id).outcome, "cont(100,0)");

    // A completion of a forgotten menu changes nothing, and once the registry
    // is closed no menu opens.
    const std::optional<SlotKey> id = m_registry->open_menu(m_layer);
    ASSERT_TRUE(id);
    m_registry->begin_close_all();
    EXPECT_FALSE(m_registry->finish_menu(*id));
    m_registry->close_registry();
    EXPECT_FALSE(m_registry->open_menu(m_layer));
    EXPECT_EQ(open(m_id, {kBack}).outcome, "cancel");
}

TEST_F(ContextMenus, AnAnswerCountsOnlyForAnEnabledItemThatWasOffered) {
    m_layer->menu().set_provider([](cef_menu_model_t* model) {
        model->add_item(model, 26500, cef_cpp::String("Toggle Fullscreen").get());
    });
    const struct {
        const char* what;
        cef_sim::MessageValue answer;
        const char* outcome;
    } cases[] = {
        {"Print, taken out of the menu", MENU_ID_PRINT, "cancel"},
        {"View Source, taken out of the menu", MENU_ID_VIEW_SOURCE, "cancel"},
        {"Copy, offered but disabled", MENU_ID_COPY, "cancel"},
        {"Forward, never in the menu", MENU_ID_FORWARD, "cancel"},
        {"Exit, a program command this menu did not offer", 26502, "cancel"},
        {"Back, offered", MENU_ID_BACK, "cont(100,0)"},
        {"the program's own item, offered", 26500, "cancel"},
    };
    for (const auto& c : cases) {
        open(m_id, {kBack, kPrint, kCopy, kViewSource});
        choose(m_id, {c.answer});
        const auto menu = last_menu(m_id);
        EXPECT_EQ(menu.outcome, c.outcome) << c.what;
        EXPECT_EQ(std::count(menu.events.begin(), menu.events.end(), "engine ran(100)"),
                  std::string(c.outcome) == "cont(100,0)" ? 1 : 0)
            << c.what;
    }
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(FakePlatform::the().calls().back(), "toggle_fullscreen");
}

TEST_F(ContextMenus, AMenuWhoseAnswerCannotComeNoLongerKeepsTheNextOneOut) {
    const LayerPtr about = open_layer("about", "app://resources/about.html");
    const int other_id = browser_id(about);
    const struct {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"the page went elsewhere",
         [&] { cef_sim::commit_navigation(m_id, "https://media.example/", TT_LINK); }},
        {"the page reloaded",
         [&] { cef_sim::commit_navigation(m_id, "app://resources/overlay.html", TT_RELOAD); }},
        {"the program loaded another page", [&] { m_layer->navigate("app://resources/overlay.html"); }},
        {"no answer within the time-out", [] { ASSERT_TRUE(cef_sim::run_delayed_tasks()); }},
    };
    for (const auto& c : cases) {
        open(m_id, {kBack});
        EXPECT_EQ(open(other_id, {kBack}).outcome, "cancel") << c.what;  // locked
        c.end();
        settle();
        EXPECT_EQ(last_menu(m_id).outcome, "cancel") << c.what;
        EXPECT_EQ(open(other_id, {kBack}).outcome, "") << c.what;  // the lock is free again
        cef_sim::send_values_from_renderer(other_id, "menuDismissed", {});
        settle();
        EXPECT_EQ(last_menu(other_id).outcome, "cancel") << c.what;
    }

    // The layer closes with its menu open.
    open(m_id, {kBack});
    m_layer->close();
    settle();
    EXPECT_EQ(last_menu(m_id).outcome, "cancel");
    EXPECT_EQ(open(other_id, {kBack}).outcome, "");
}

}  // namespace
}  // namespace crv::cef
