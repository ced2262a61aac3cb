// Context menus, cursors, fullscreen changes, window closes and the
// clipboard of real pages on the chromium engine, as the program's handlers
// and the desktop receive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/cef/chromium_fixture.h"
#include "tests/support/xvfb_display.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "linux/x11_clipboard.h"
#include "linux/x11_connection.h"

namespace cef_engine_test {
namespace {

using Rows = std::vector<std::string>;

// A row is the command id and its label, with "(off)" for a disabled entry and "--" for a
// separator. Back and Forward are off because these pages are the first in their tab.
const Rows kPageMenu{"100 &Back (off)", "101 &Forward (off)", "102 Re&load", "--",
                     "131 &Print...", "132 View s&ource"};

// Drives real pages with script, mouse and keys, and checks what reaches the program's handlers or
// the clipboard. The page and the test run side by side, so nearly every helper ends by waiting
// for a console line or a recorded event. Console lines are matched as text followed by "|", and
// mostly by exact count, so a text that a test waits for must be unique or its repeats counted.
class PageMenus : public ChromiumEngine {
protected:
    // Copy and Paste go through the desktop's clipboard: a private display
    // keeps the tests' texts off the developer's.
    static void SetUpTestSuite() { s_display = new crv::testing::XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }

    // Opens an app page with `body` and waits for its load.
    void open_page(const std::string& body, const std::string& url = "app://resources/page.html") {
        serve_app("<!doctype html><body style='margin:0;font:16px sans-serif'>" + body +
                  "</body>");
        open(url);
        ASSERT_TRUE(loaded());
    }

    // Runs `script` in the page and waits until it has run.
    ::testing::AssertionResult run(const std::string& script) {
        // The counter gives each script a marker of its own. The marker is logged by the last
        // statement, so a script that throws never logs it and the wait fails.
        const std::string marker = "ran " + std::to_string(++m_scripts);
        auto frame = main_frame();
        frame->execute_java_script(frame.get(),
                                   cef_cpp::String(script + ";console.log('" + marker + "')").get(),
                                   nullptr, 0);
        return logged(marker);
    }

    // Waits until `times` console lines start with `text`.
    ::testing::AssertionResult logged(const std::string& text, long times = 1) {
        // The count must be exact, not just reached. The added "|" keeps "ran 1" from matching
        // "ran 10".
        if (m_recorder->wait([&](const Seen& seen) {
                return std::count_if(seen.console.begin(), seen.console.end(), [&](const auto& line) {
                           return line.starts_with(text + "|");
                       }) == times;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << times << " x \"" << text << "\" wanted in "
                                             << ::testing::PrintToString(m_recorder->seen().console);
    }

    void mouse(int x, int y, cef_mouse_button_type_t button, int count = 1) {
        // The move comes first, as with a real mouse, so that the page has the pointer in place
        // before the press (0) and the release (1).
        auto input = host();
        const cef_mouse_event_t at{x, y, 0};
        input->send_mouse_move_event(input.get(), &at, 0);
        input->send_mouse_click_event(input.get(), &at, button, 0, count);
        input->send_mouse_click_event(input.get(), &at, button, 1, count);
    }

    // Right-clicks and returns the menu it opened, the `number`th so far.
    Menu right_click(int x, int y, std::size_t number) {
        mouse(x, y, MBT_RIGHT);
        // `number` counts from 1 over the whole test. The wait also asks for the callback, which a
        // test needs to answer the menu. When no menu comes, an empty one is returned after the
        // failure, so callers check the callback before using it.
        EXPECT_TRUE(m_recorder->wait([&](const Seen& seen) {
            return seen.menus.size() >= number && seen.menus[number - 1].callback;
        })) << "menu "
            << number << " at " << x << "," << y;
        const Seen seen = m_recorder->seen();
        return seen.menus.size() >= number ? seen.menus[number - 1] : Menu{};
    }

    // Moves the pointer and waits until the page saw it (the page logs
    // "at x y" for each move); a real mouse's moves are merged when they
    // come faster than the page takes them.
    void move(int x, int y) {
        auto input = host();
        const cef_mouse_event_t at{x, y, 0};
        input->send_mouse_move_event(input.get(), &at, 0);
        // This wants the line exactly once, so a test must not move to the same point twice while
        // its console is kept.
        EXPECT_TRUE(logged("at " + std::to_string(x) + " " + std::to_string(y)));
    }

    // True once the desktop's clipboard holds `text`, within half a minute.
    static bool clipboard_holds(const std::string& text) {
        // Tries 600 times with 50 ms between, and opens a new connection for each attempt. When a
        // display cannot be opened, the text read last is kept, and the failure message shows it.
        std::string now;
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (const auto display = crv::linux_platform::open_display()) {
                now = crv::linux_platform::read_clipboard_bytes(display.get());
            }
            if (now == text) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the clipboard holds \"" << now << "\", not \"" << text << "\"";
        return false;
    }

    // Sends the press and the release without a character event, which is how a shortcut such as
    // Ctrl+C arrives.
    void key_with_control(int windows_key_code) {
        auto input = host();
        cef_key_event_t key{};
        key.size = sizeof(key);
        key.windows_key_code = windows_key_code;
        key.modifiers = EVENTFLAG_CONTROL_DOWN;
        for (const cef_key_event_type_t type : {KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYUP}) {
            key.type = type;
            input->send_key_event(input.get(), &key);
        }
    }

    // Starts at 0 for each test, since googletest builds a new fixture object every time.
    int m_scripts = 0;
    static crv::testing::XvfbDisplay* s_display;
};

crv::testing::XvfbDisplay* PageMenus::s_display = nullptr;

// Right-clicks five places on one page and compares each menu's rows, flags, link and selected
// text. It ends with an area whose page cancels the menu, which must leave no trace in the record.
TEST_F(PageMenus, ARightClickGetsTheMenuForWhatIsUnderThePointerUnlessThePageCancelsIt) {
    open_page("<p id=words style='margin:0;height:40px'>Some words</p>"
              "<input id=field value='hello world' "
              "style='position:absolute;left:0;top:60px;width:150px;height:30px'>"
              "<a href='app://resources/next.html' "
              "style='position:absolute;left:0;top:110px;width:100px;height:30px'>next</a>"
              "<div oncontextmenu='event.preventDefault()' "
              "style='position:absolute;left:200px;top:150px;width:100px;height:40px'></div>");
    // `setup` runs in the page before the click at x, y; the remaining fields are what the
    // recorded Menu must hold.
    struct Case {
        const char* what;
        const char* setup;
        int x;
        int y;
        Rows model;
        int flags;
        std::string link;
        std::string selection;
    };
    // The cases share one page and run in order, so each starts from what the last one left. The
    // first clicks beside the words, inside their paragraph but off the text, and gets the page's
    // menu. The link case first takes the focus from the field and clears the selection, so that
    // neither shows in its flags.
    const Case cases[] = {
        {"the page", "", 250, 20, kPageMenu, CM_TYPEFLAG_PAGE, "", ""},
        {"a selection",
         "const range = document.createRange(); range.selectNodeContents(words);"
         "getSelection().removeAllRanges(); getSelection().addRange(range)",
         20,
         20,
         {"113 &Copy"},
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_SELECTION,
         "",
         "Some words"},
        {"a field with a selection", "field.focus(); field.setSelectionRange(0, 5)", 30, 75, {"112 Cu&t", "113 &Copy", "114 &Paste", "--", "117 Select &All"}, CM_TYPEFLAG_PAGE | CM_TYPEFLAG_SELECTION | CM_TYPEFLAG_EDITABLE, "", "hello"},
        {"an empty field", "field.value = ''", 30, 75, {"112 Cu&t (off)", "113 &Copy (off)", "114 &Paste", "--", "117 Select &All"}, CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE, "", ""},
        {"a link", "field.blur(); getSelection().removeAllRanges()", 20, 125, kPageMenu,
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, "app://resources/next.html", ""},
    };
    std::size_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.setup));
        // The menus are numbered 1 to 5 here, in step with the cases.
        const Menu menu = right_click(c.x, c.y, ++number);
        EXPECT_EQ(menu.x, c.x);
        EXPECT_EQ(menu.y, c.y);
        EXPECT_EQ(menu.model, c.model);
        EXPECT_EQ(menu.type_flags, c.flags);
        EXPECT_EQ(menu.editable, (c.flags & CM_TYPEFLAG_EDITABLE) != 0);
        EXPECT_EQ(menu.link_url, c.link);
        EXPECT_EQ(menu.selection_text, c.selection);
        // Each menu has to be answered before the next click; cancelling it is what yields one
        // "dismissed" event.
        if (menu.callback) {
            menu.callback->cancel(menu.callback.get());
        }
    }
    // The page cancels its own menu: the next menu is the one of the next click.
    mouse(250, 170, MBT_RIGHT);
    const Menu after = right_click(250, 20, ++number);
    EXPECT_EQ(after.y, 20);
    // The five cancelled menus give five events. The sixth is left open, so it must not add one.
    EXPECT_TRUE(m_recorder->wait([&](const Seen& seen) {
        return seen.menu_events == std::vector<std::string>(std::size(cases), "dismissed");
    })) << ::testing::PrintToString(m_recorder->seen().menu_events);
    EXPECT_EQ(m_recorder->seen().menus.size(), number);
}

// Picks commands from the menu and checks their effect on the field. The steps build on each
// other: "world" (6 to 11) is copied and pasted over "hello" (0 to 5), which gives "world world";
// all 11 characters are selected and cut, which leaves nothing; and pasting brings "world world"
// back.
TEST_F(PageMenus, EditCommandsTheProgramChoosesActOnTheFieldWithoutThePageSeeingAKey) {
    open_page("<input id=field value='hello world' style='width:200px;height:30px'>"
              "<script>"
              "field.oninput = () => console.log('value [' + field.value + ']');"
              "field.oncopy = () => console.log('copied');"
              "field.onselect = () => console.log('selected', field.selectionStart, field.selectionEnd);"
              "addEventListener('keydown', e => console.log('keydown', e.keyCode));"
              "</script>");
    // One menu command: the script that prepares the field, the place of the click, the command,
    // and the text that proves it worked.
    struct Step {
        const char* setup;
        int x;  // where the right click goes
        int command;
        const char* effect;  // the console line the command leads to
    };
    // A right click inside a selection keeps it; elsewhere in a field
    // Chromium selects the word under the pointer.
    const Step steps[] = {
        {"field.focus(); field.setSelectionRange(6, 11)", 60, MENU_ID_COPY, "copied"},
        {"field.setSelectionRange(0, 5)", 15, MENU_ID_PASTE, "value [world world]"},
        {"", 15, MENU_ID_SELECT_ALL, "selected 0 11"},
        {"", 15, MENU_ID_CUT, "value []"},
        {"", 15, MENU_ID_PASTE, "value [world world]"},
    };
    std::size_t number = 0;
    std::vector<std::string> events;
    std::map<std::string, long> effects;  // how often each has been seen
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(run(step.setup));
        const Menu menu = right_click(step.x, 15, ++number);
        ASSERT_TRUE(menu.callback);
        // The program's choice goes back through cont, and each choice must be recorded as the
        // command followed by the dismissal.
        menu.callback->cont(menu.callback.get(), step.command, EVENTFLAG_NONE);
        events.push_back("command " + std::to_string(step.command));
        events.emplace_back("dismissed");
        EXPECT_TRUE(m_recorder->wait([&](const Seen& seen) { return seen.menu_events == events; }))
            << ::testing::PrintToString(m_recorder->seen().menu_events);
        // The two pastes log the same text, so the second one has to wait for a count of 2.
        EXPECT_TRUE(logged(step.effect, ++effects[step.effect]));
    }
    // The commands must reach the field as edits, not as made-up shortcuts, so the page's keydown
    // listener must have logged nothing.
    for (const std::string& line : m_recorder->seen().console) {
        EXPECT_FALSE(line.starts_with("keydown")) << line;
    }
}

// Walks back, forward and reload through the menu. The counter lives in sessionStorage, which
// outlasts a page within its tab, so the showings run first 1, second 2, first 3, second 4, second
// 5. A number that appears with the wrong path would mean a wrong move.
TEST_F(PageMenus, HistoryCommandsMoveThroughTheTabsPages) {
    // The page numbers each showing; every move through the history is a
    // load the program hears the end of.
    open_page("<a id=next href='second.html' style='display:block;height:100px'>next</a>"
              "<script>addEventListener('pageshow', () => {"
              "sessionStorage.shown = (Number(sessionStorage.shown) || 0) + 1;"
              "console.log('shown', location.pathname, sessionStorage.shown)})</script>",
              "app://resources/first.html");
    ASSERT_TRUE(logged("shown /first.html 1"));
    // The app answers second.html with the same page, so the script there goes on counting.
    mouse(20, 20, MBT_LEFT);
    ASSERT_TRUE(logged("shown /second.html 2"));

    // The click lies below the link, which is 100 pixels high, so it gets the page's menu with the
    // history rows on top.
    Menu menu = right_click(200, 150, 1);
    EXPECT_EQ(menu.model[0], "100 &Back");
    EXPECT_EQ(menu.model[1], "101 &Forward (off)");
    menu.callback->cont(menu.callback.get(), MENU_ID_BACK, EVENTFLAG_NONE);
    ASSERT_TRUE(logged("shown /first.html 3"));

    // Back on the first page the two rows have swapped: there is nothing behind it and one page
    // ahead.
    menu = right_click(200, 150, 2);
    EXPECT_EQ(menu.model[0], "100 &Back (off)");
    EXPECT_EQ(menu.model[1], "101 &Forward");
    menu.callback->cont(menu.callback.get(), MENU_ID_FORWARD, EVENTFLAG_NONE);
    ASSERT_TRUE(logged("shown /second.html 4"));

    menu = right_click(200, 150, 3);
    menu.callback->cont(menu.callback.get(), MENU_ID_RELOAD, EVENTFLAG_NONE);
    ASSERT_TRUE(logged("shown /second.html 5"));
    EXPECT_EQ(m_recorder->seen().menu_events,
              (std::vector<std::string>{"command 100", "dismissed", "command 101", "dismissed",
                                        "command 102", "dismissed"}));
    // Five showings must mean five finished loads, each with status 200.
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return seen.load_statuses == std::vector<int>(5, 200);
    })) << ::testing::PrintToString(m_recorder->seen().load_statuses);
    EXPECT_TRUE(logged("shown /first.html 1"));  // each line once: no page came back from a cache
}

// The pointer moves once and then rests, so the later cursor reports must come from the page's own
// style changes.
TEST_F(PageMenus, TheCursorFollowsAClassOrStyleChangeUnderAStillPointer) {
    constexpr int kHidden = 37;  // the cursor type of CSS "none"
    open_page("<style>body.idle, body.idle * {cursor:none}</style>"
              "<a href='#' style='display:block;height:30px'>a link</a>"
              "<p id=far style='margin-top:100px'>far away</p>"
              "<script>addEventListener('mousemove', e => "
              "console.log('at', e.clientX, e.clientY))</script>");
    move(10, 10);
    // Compares the whole history, so a repeated or additional report fails as well as a missing
    // one.
    const auto cursors_are = [&](const std::vector<int>& expected) {
        return m_recorder->wait([&](const Seen& seen) { return seen.cursors == expected; });
    };
    ASSERT_TRUE(cursors_are({CT_HAND}));
    // The class hides the cursor on the body and everything in it, the link under the pointer
    // included. Removing it must bring the hand back.
    ASSERT_TRUE(run("document.body.classList.add('idle')"));
    EXPECT_TRUE(cursors_are({CT_HAND, kHidden})) << ::testing::PrintToString(m_recorder->seen().cursors);
    ASSERT_TRUE(run("document.body.classList.remove('idle')"));
    EXPECT_TRUE(cursors_are({CT_HAND, kHidden, CT_HAND}));
    ASSERT_TRUE(run("document.querySelector('a').style.cursor = 'wait'"));
    EXPECT_TRUE(cursors_are({CT_HAND, kHidden, CT_HAND, CT_WAIT}));
    // A change away from the pointer leaves its cursor as it is.
    ASSERT_TRUE(run("far.style.cursor = 'move'; requestAnimationFrame(() => "
                    "requestAnimationFrame(() => console.log('two frames later')))"));
    // No report is expected, so there is nothing to wait for. Two frames give a wrong one the time
    // to arrive before the history is compared.
    ASSERT_TRUE(logged("two frames later"));
    EXPECT_EQ(m_recorder->seen().cursors, (std::vector<int>{CT_HAND, kHidden, CT_HAND, CT_WAIT}));
}

// Moves over five bands, each 30 pixels high, and expects a report for a change of cursor but none
// for a move that keeps it.
TEST_F(PageMenus, TheCursorFollowsWhatIsUnderThePointerAndIsReportedOnlyWhenItChanges) {
    open_page("<a href='#' style='display:block;height:30px'>a link</a>"
              "<input style='display:block;width:150px;height:30px'>"
              "<p style='margin:0;height:30px'>plain text</p>"
              "<div style='height:30px;cursor:wait'></div>"
              "<div style='height:30px;cursor:url(none.png) 1 1, ew-resize'></div>"
              "<script>addEventListener('mousemove', e => "
              "console.log('at', e.clientX, e.clientY))</script>");
    // Eleven moves lead to eight reports: the two on the link, the two in the field and the two in
    // the waiting area count once each. The app answers none.png with HTML, so the image cursor
    // cannot load and its ew-resize fallback is reported, as 15.
    const struct {
        int x;
        int y;
    } moves[] = {
        {10, 10}, {40, 12},  // the link, twice
        {20, 45},
        {30, 50},   // the field
        {250, 45},  // nothing
        {10, 75},   // text
        {250, 75},  // beside the text: nothing
        {100, 105},
        {110, 100},  // a waiting area
        {10, 135},   // an image cursor's fallback
        {10, 5},     // back on the link
    };
    // move returns once the page has logged the point, so the reports are complete after the loop
    // and can be compared without a wait.
    for (const auto& at : moves) {
        move(at.x, at.y);
    }
    // Each cursor report comes before the page's own line for the move.
    EXPECT_EQ(m_recorder->seen().cursors,
              (std::vector<int>{CT_HAND, CT_IBEAM, CT_POINTER, CT_IBEAM, CT_POINTER, CT_WAIT, 15,
                                CT_HAND}));
}

// Browsers grant fullscreen only after a user's action, so a real click on the button asks for it.
// The record must read 1 on entering and 1, 0 after leaving.
TEST_F(PageMenus, APageEnteringAndLeavingFullscreenIsReportedAndKeepsItsState) {
    open_page("<button id=toggle style='width:100px;height:40px' onclick='"
              "document.fullscreenElement ? document.exitFullscreen()"
              " : document.documentElement.requestFullscreen()'>full</button>"
              "<script>document.onfullscreenchange = () => "
              "console.log('fullscreen', document.fullscreenElement !== null)</script>");
    mouse(20, 20, MBT_LEFT);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.fullscreen == std::vector<int>{1}; }));
    EXPECT_TRUE(logged("fullscreen true"));
    // The root element is what goes fullscreen, so the button keeps its place and the same point
    // hits it again.
    mouse(20, 20, MBT_LEFT);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) {
        return seen.fullscreen == std::vector<int>{1, 0};
    })) << ::testing::PrintToString(m_recorder->seen().fullscreen);
    EXPECT_TRUE(logged("fullscreen false"));
}

TEST_F(PageMenus, APageLeavingFullscreenAroundTheViewsResizeEndsAtTheViewsSize) {
    // The page's fullscreen and the window's follow each other in either
    // order, as the program and the page ask for them.
    struct Order {
        bool resize_before_entering;
        bool resize_before_leaving;
    };
    open_page("<button id=toggle style='width:100px;height:40px' onclick='"
              "document.fullscreenElement ? document.exitFullscreen()"
              " : document.documentElement.requestFullscreen()'>full</button>"
              "<script>document.onfullscreenchange = () => "
              "console.log('fullscreen', document.fullscreenElement !== null)</script>");
    // The new size has to be in the Recorder first, because was_resized makes the browser ask its
    // client for the size again.
    const auto resize_view = [&](int width, int height) {
        m_recorder->resize(width, height);
        auto input = host();
        input->was_resized(input.get());
    };
    // Runs all four combinations on one page. Each starts and ends windowed at 320 by 200, which
    // is what the next one relies on.
    for (const Order order : {Order{false, true}, Order{true, true}, Order{true, false}, Order{false, false}}) {
        SCOPED_TRACE(::testing::Message() << order.resize_before_entering << order.resize_before_leaving);
        if (order.resize_before_entering) {
            resize_view(960, 600);
        }
        mouse(20, 20, MBT_LEFT);
        ASSERT_TRUE(logged("fullscreen true"));
        if (!order.resize_before_entering) {
            resize_view(960, 600);
        }
        if (order.resize_before_leaving) {
            resize_view(320, 200);
        }
        mouse(20, 20, MBT_LEFT);
        ASSERT_TRUE(m_recorder->wait([&](const Seen& seen) {
            return std::count_if(seen.console.begin(), seen.console.end(), [](const auto& line) {
                       return line.starts_with("fullscreen false|");
                   }) > 0;
        }));
        if (!order.resize_before_leaving) {
            resize_view(320, 200);
        }
        // m_scripts grows by one in each round, through run below, so the marker differs from
        // round to round.
        const std::string marker = "settled " + std::to_string(m_scripts);
        ASSERT_TRUE(run("requestAnimationFrame(() => requestAnimationFrame(() => "
                        "console.log('" +
                        marker + "', innerWidth, innerHeight)))"));
        // run returns when the script has started its two-frame wait, so the line with the size
        // comes later and needs a wait of its own. It must show 320 by 200 whichever order was
        // used.
        EXPECT_TRUE(m_recorder->wait([&](const Seen& seen) {
            return std::find_if(seen.console.begin(), seen.console.end(), [&](const auto& line) {
                       return line.starts_with(marker + " 320 200|");
                   }) != seen.console.end();
        })) << ::testing::PrintToString(m_recorder->seen().console);
        // The next round waits for exactly one "fullscreen true" line, so the lines of this one
        // have to go.
        m_recorder->update([](Seen& seen) { seen.console.clear(); });
    }
}

// The frame tries to close its window as soon as it loads, and its line after the call shows that
// the attempt was made. The browser must stay open until the top page itself calls window.close.
TEST_F(PageMenus, ThePageClosingItsWindowClosesTheBrowserButAFrameClosingItsOwnDoesNot) {
    open_page("<iframe srcdoc=\"<script>window.close();console.log('frame closed')</script>\">"
              "</iframe>");
    EXPECT_TRUE(logged("frame closed"));
    // A script that still runs shows that the page is alive, and gives a wrong close time to be
    // reported before the check.
    EXPECT_TRUE(run("console.log('still open')"));
    EXPECT_FALSE(m_recorder->seen().closed);

    // A page that navigated has history, which headless Chromium would not
    // close; the program's window closes all the same. (The app serves the
    // same page under every name.)
    auto frame = main_frame();
    frame->execute_java_script(frame.get(), cef_cpp::String("location.href = 'second.html'").get(),
                               nullptr, 0);
    // The new page holds the same frame, so its line appears a second time.
    EXPECT_TRUE(logged("frame closed", 2));
    EXPECT_FALSE(m_recorder->seen().closed);
    // The frame is fetched anew after the navigation, so that the script runs in the page now
    // showing.
    frame = main_frame();
    frame->execute_java_script(frame.get(), cef_cpp::String("window.close()").get(), nullptr, 0);
    EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.closed; }));
}

// Copies and cuts by shortcut and by menu, and reads each result from the display's clipboard as
// another program would. Each step puts a different text there, so what an earlier step left
// cannot pass for the next result.
TEST_F(PageMenus, CopyAndCutFromTheKeyboardAndTheMenuReachTheDesktopsClipboard) {
    // Without the private display these texts would not have a clipboard of their own, so the test
    // stops.
    ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start";
    open_page("<input id=field value='hello world' style='width:200px;height:30px'>"
              "<p id=words style='margin:0;height:40px'>Some words</p>"
              "<input id=custom value='shown text' style='width:200px;height:30px'>"
              "<script>"
              "field.oninput = () => console.log('value [' + field.value + ']');"
              "custom.oncopy = e => { e.clipboardData.setData('text/plain', 'the page\\'s own');"
              " e.preventDefault(); };"
              "</script>");
    ASSERT_TRUE(run("field.focus(); field.setSelectionRange(0, 5)"));
    key_with_control('C');
    EXPECT_TRUE(clipboard_holds("hello"));

    // Characters 6 to 11 are "world". Cutting them leaves "hello " with its space, which the later
    // cut from the menu must deliver in full.
    ASSERT_TRUE(run("field.setSelectionRange(6, 11)"));
    key_with_control('X');
    EXPECT_TRUE(logged("value [hello ]"));
    EXPECT_TRUE(clipboard_holds("world"));

    ASSERT_TRUE(run("const range = document.createRange(); range.selectNodeContents(words);"
                    "getSelection().removeAllRanges(); getSelection().addRange(range)"));
    // The click lands in the paragraph below the field, on the selected words, so the menu's Copy
    // acts on them.
    Menu menu = right_click(20, 45, 1);
    ASSERT_TRUE(menu.callback);
    menu.callback->cont(menu.callback.get(), MENU_ID_COPY, EVENTFLAG_NONE);
    EXPECT_TRUE(clipboard_holds("Some words"));

    ASSERT_TRUE(run("field.focus(); field.select()"));
    menu = right_click(20, 15, 2);
    ASSERT_TRUE(menu.callback);
    menu.callback->cont(menu.callback.get(), MENU_ID_CUT, EVENTFLAG_NONE);
    EXPECT_TRUE(logged("value []"));
    EXPECT_TRUE(clipboard_holds("hello "));

    // A page that puts its own text on the clipboard is copied as it asked.
    ASSERT_TRUE(run("custom.focus(); custom.select()"));
    // The page's copy handler sets its own text and cancels the default, so the selected "shown
    // text" must not arrive.
    key_with_control('C');
    EXPECT_TRUE(clipboard_holds("the page's own"));
}

TEST_F(PageMenus, PasteFromTheMenuTypesTheDesktopsClipboardIntoTheField) {
    ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start";
    open_page("<input id=field value='hello world' style='width:200px;height:30px'>"
              "<script>field.oninput = () => console.log('value [' + field.value + ']');</script>");
    // An X11 clipboard has no store of its own: the owner hands out the text when asked. This
    // object therefore has to live until the paste is done.
    crv::linux_platform::ClipboardOwner desktop;
    // Both special characters lie outside ASCII and take two and three bytes in UTF-8, which tests
    // the conversion on the way to the page.
    ASSERT_TRUE(desktop.offer("caf\u00e9 \u2713"));
    ASSERT_TRUE(run("field.focus(); field.setSelectionRange(0, 5)"));
    // The click falls inside the selected "hello" and so keeps it. The paste replaces those five
    // characters and leaves " world" behind.
    const Menu menu = right_click(15, 15, 1);
    ASSERT_TRUE(menu.callback);
    menu.callback->cont(menu.callback.get(), MENU_ID_PASTE, EVENTFLAG_NONE);
    EXPECT_TRUE(logged("value [caf\u00e9 \u2713 world]"));
}

}  // namespace
}  // namespace cef_engine_test
