// Context menus and `<select>` popups of the sim engine, seen through a
// client whose handlers edit the model and run menus the way a program would.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_context_menu_handler_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_keyboard_handler_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_menu_model_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_render_handler_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/list_text.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using Lines = std::vector<std::string>;
using cef_cpp::Ref;
using cef_cpp::String;
using cef_sim::MenuEntry;

// Callbacks of menus the test handler took over, and the browsers it saw.
std::mutex g_mutex;
// In the order the menus were run, so a test picks its menu by index. A menu stays open until its
// callback is answered.
std::vector<Ref<cef_run_context_menu_callback_t>> g_callbacks;  // guarded by g_mutex
// Keyed by browser identifier and filled when a browser has been created, so tests can reach its
// frames and host.
std::map<int, Ref<cef_browser_t>> g_browsers;                   // guarded by g_mutex

// In CEF's C API a callback receives a reference with each object argument and has to release it.
// Most handlers here have no use for the browser and frame and let go of them first.
void drop(cef_browser_t* browser, cef_frame_t* frame) {
    cef_cpp::release(browser);
    cef_cpp::release(frame);
}

// Edits like a program: drops Print, makes sure Reload is there, trims
// trailing separators and appends its own section. Menus opened at x >= 1000
// are left to the engine; the handler runs its own commands (>= 26500).
class MenuHandler : public cef_cpp::RefCounted<cef_context_menu_handler_t> {
public:
    // The handlers are lambdas without captures, as they must convert to plain C function
    // pointers. What they need to keep therefore goes to the journal or to the globals above.
    MenuHandler() {
        api.on_before_context_menu = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                        cef_frame_t* frame, cef_context_menu_params_t* params,
                                        cef_menu_model_t* model) CEF_CALLBACK {
            drop(browser, frame);
            cef_cpp::release(params);
            // The result is not checked: a model without Print is simply left as it was.
            model->remove(model, MENU_ID_PRINT);
            // A negative index means that the command is absent. A page menu that already has
            // Reload keeps its own entry and label.
            if (model->get_index_of(model, MENU_ID_RELOAD) < 0) {
                model->add_item(model, MENU_ID_RELOAD, String("Reload").get());
            }
            // The count is tested first, because on an empty model the index count - 1 would wrap
            // around. With two separators at the end both go, and exactly one is put back before
            // the program's own section.
            while (model->get_count(model) > 0 &&
                   model->get_type_at(model, model->get_count(model) - 1) ==
                       MENUITEMTYPE_SEPARATOR) {
                model->remove_at(model, model->get_count(model) - 1);
            }
            model->add_separator(model);
            model->add_item(model, MENU_ID_USER_FIRST, String("Toggle Fullscreen").get());
            // Released only here, after the last use of the model.
            cef_cpp::release(model);
        };
        api.run_context_menu = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                  cef_frame_t* frame, cef_context_menu_params_t* params,
                                  cef_menu_model_t* model,
                                  cef_run_context_menu_callback_t* callback) CEF_CALLBACK {
            drop(browser, frame);
            // The raw pointers are still used below, so the references are held by owners that let
            // go on either return.
            const auto owned_params = Ref<cef_context_menu_params_t>::adopt(params);
            const auto owned_model = Ref<cef_menu_model_t>::adopt(model);
            // Not const like the two above, because it is moved into g_callbacks when the program
            // takes the menu.
            auto owned_callback = Ref<cef_run_context_menu_callback_t>::adopt(callback);
            // Returning 0 leaves the menu to the engine. Nothing is journalled and the callback is
            // not kept, so such a menu takes no index in g_callbacks.
            if (params->get_xcoord(params) >= 1000) {
                return 0;
            }
            std::string items;
            // Each entry is written as id:label:enabled, so a disabled Copy reads 113:Copy:0 and a
            // separator -1::0.
            for (size_t i = 0; i < model->get_count(model); ++i) {
                items += fmt::format("{}{}:{}:{}", i == 0 ? "" : " ",
                                     model->get_command_id_at(model, i),
                                     cef_cpp::take_utf8(model->get_label_at(model, i)),
                                     model->is_enabled_at(model, i));
            }
            journal().add(fmt::format("run at {},{} [{}]", params->get_xcoord(params),
                                      params->get_ycoord(params), items));
            // Taken late, so that the lock covers only the shared list and not the calls on the
            // model or the journal.
            std::lock_guard lock(g_mutex);
            g_callbacks.push_back(std::move(owned_callback));
            // With 1 the program takes over the menu and owes an answer through the callback,
            // either cont or cancel.
            return 1;
        };
        api.on_context_menu_command = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                         cef_frame_t* frame, cef_context_menu_params_t* params,
                                         int command_id, cef_event_flags_t) CEF_CALLBACK {
            drop(browser, frame);
            cef_cpp::release(params);
            // With 1 the command counts as handled and the engine does not run it; with 0 the
            // engine carries out its own command, such as Back.
            return command_id >= MENU_ID_USER_FIRST ? 1 : 0;
        };
        api.on_context_menu_dismissed = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                           cef_frame_t* frame) CEF_CALLBACK {
            // The identifier is read before drop() gives up the reference to the browser.
            journal().add(fmt::format("dismissed {}", browser->get_identifier(browser)));
            drop(browser, frame);
        };
    }
};

// Writes each step of a popup to the journal, so a test can check the steps and their order in one
// comparison.
class Render : public cef_cpp::RefCounted<cef_render_handler_t> {
public:
    Render() {
        api.on_popup_show = [](cef_render_handler_t*, cef_browser_t* browser,
                               int show) CEF_CALLBACK {
            cef_cpp::release(browser);
            journal().add(fmt::format("popup_show {}", show));
        };
        api.on_popup_size = [](cef_render_handler_t*, cef_browser_t* browser,
                               const cef_rect_t* rect) CEF_CALLBACK {
            cef_cpp::release(browser);
            journal().add(fmt::format("popup_size {},{} {}x{}", rect->x, rect->y, rect->width,
                                      rect->height));
        };
        api.on_paint = [](cef_render_handler_t*, cef_browser_t* browser,
                          cef_paint_element_type_t type, size_t, const cef_rect_t*, const void*,
                          int width, int height) CEF_CALLBACK {
            cef_cpp::release(browser);
            // Only the element type and the size are recorded; the pixels and the changed
            // rectangles are not looked at.
            journal().add(fmt::format("paint type={} {}x{}", static_cast<int>(type), width, height));
        };
    }
};

class LifeSpan : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    LifeSpan() {
        api.on_after_created = [](cef_life_span_handler_t*, cef_browser_t* browser) CEF_CALLBACK {
            std::lock_guard lock(g_mutex);
            // The reference that came with the call is kept in the map instead of being released,
            // so the browser object stays usable until TearDown.
            g_browsers[browser->get_identifier(browser)] = Ref<cef_browser_t>::adopt(browser);
        };
    }
};

// Takes Ctrl+V and lets every other key through.
class Keyboard : public cef_cpp::RefCounted<cef_keyboard_handler_t> {
public:
    Keyboard() {
        api.on_pre_key_event = [](cef_keyboard_handler_t*, cef_browser_t* browser,
                                  const cef_key_event_t* event, cef_event_handle_t,
                                  int*) CEF_CALLBACK {
            cef_cpp::release(browser);
            // Written before the decision, so keys that are let through appear in the journal as
            // well.
            journal().add(fmt::format("pre_key {} native={}", event->windows_key_code,
                                      event->native_key_code));
            // The code of a letter key is its capital letter, so 'V' matches 86. The modifiers are
            // masked, which means that Ctrl+Shift+V is taken too.
            return event->windows_key_code == 'V' &&
                           (event->modifiers & EVENTFLAG_CONTROL_DOWN) != 0
                       ? 1
                       : 0;
        };
    }
};

// Hands out one handler of each kind, held for as long as the client lives. Each getter gives its
// caller a reference of its own, as CEF's C API requires of returned objects.
class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    explicit Client(bool with_menu_handler) {
        api.get_keyboard_handler = [](cef_client_t* s) CEF_CALLBACK {
            // The C struct pointer is turned back into the Client that contains it, since these
            // functions have no other way to reach its members.
            return cef_cpp::self<Client>(s)->m_keyboard.share();
        };
        api.on_process_message_received = [](cef_client_t*, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            drop(browser, frame);
            // Message and argument list both have owners here, because the text for the journal is
            // built from them before the function returns.
            const auto owned = Ref<cef_process_message_t>::adopt(message);
            const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            journal().add(fmt::format("message {} {}", cef_cpp::take_utf8(message->get_name(message)),
                                      crv::testing::describe_list(args.get())));
            return 1;
        };
        // Without the flag m_menu stays empty, which gives the tests a browser whose menus belong
        // to the engine alone.
        if (with_menu_handler) {
            m_menu = Ref<cef_context_menu_handler_t>::adopt(&cef_cpp::make<MenuHandler>()->api);
        }
        api.get_context_menu_handler = [](cef_client_t* s) CEF_CALLBACK {
            return cef_cpp::self<Client>(s)->m_menu.share();
        };
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            return cef_cpp::self<Client>(s)->m_life_span.share();
        };
        api.get_render_handler = [](cef_client_t* s) CEF_CALLBACK {
            return cef_cpp::self<Client>(s)->m_render.share();
        };
    }

private:
    Ref<cef_context_menu_handler_t> m_menu;
    // These initializers run before the constructor's body, so the handlers exist before any
    // getter is set.
    Ref<cef_keyboard_handler_t> m_keyboard =
        Ref<cef_keyboard_handler_t>::adopt(&cef_cpp::make<Keyboard>()->api);
    Ref<cef_life_span_handler_t> m_life_span =
        Ref<cef_life_span_handler_t>::adopt(&cef_cpp::make<LifeSpan>()->api);
    Ref<cef_render_handler_t> m_render = Ref<cef_render_handler_t>::adopt(&cef_cpp::make<Render>()->api);
};

class Menus : public RuntimeTest {
protected:
    // Creates a browser without a window and returns its id once the engine has settled. Each call
    // makes a new client, so a test can have browsers with and without a menu handler side by
    // side.
    int create(bool with_menu_handler = true) {
        cef_window_info_t window{};
        // CEF structs carry their own size, which has to be set before they are passed in.
        window.size = sizeof(window);
        // The render handler's popup and paint callbacks belong to windowless rendering.
        window.windowless_rendering_enabled = 1;
        // New ids go to the end of the list, so the count from before is the index of the browser
        // about to be made.
        const size_t before = cef_sim::browser_ids().size();
        EXPECT_EQ(cef_browser_host_create_browser(&window,
                                                  &cef_cpp::make<Client>(with_menu_handler)->api,
                                                  String("https://media.example/").get(), nullptr,
                                                  nullptr, nullptr),
                  1);
        // A result of 1 only says that creation was accepted; the id can be read once the engine
        // has no work left.
        EXPECT_TRUE(cef_sim::wait_idle());
        // If no browser was added, at() throws instead of returning some other browser's id.
        return cef_sim::browser_ids().at(before);
    }
    // Returns a reference of its own, so the caller answers the menu after the lock is gone.
    // Holding the mutex during cont or cancel could block handlers that need it. An index for a
    // menu that was never taken over throws.
    static Ref<cef_run_context_menu_callback_t> callback(size_t index) {
        std::lock_guard lock(g_mutex);
        return g_callbacks.at(index);
    }
    static Lines events() {
        Lines lines = journal().lines();
        // Initialization and the renderer's view of the browser.
        lines.erase(lines.begin(), lines.begin() + 2);
        return lines;
    }
    void TearDown() override {
        {
            // The kept references are let go before the runtime is shut down, and the inner block
            // frees the mutex before the base class runs.
            std::lock_guard lock(g_mutex);
            g_callbacks.clear();
            g_browsers.clear();
        }
        RuntimeTest::TearDown();
    }
};

}  // namespace
}  // namespace cef_test

namespace cef_sim {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// MenuEntry and before the comparisons that print entries. Doubled braces in the format give
// single ones in the text.
void PrintTo(const MenuEntry& entry, std::ostream* out) {
    *out << fmt::format("{{{} \"{}\" type={} enabled={}}}", entry.command_id, entry.label,
                        static_cast<int>(entry.type), entry.enabled);
}
}  // namespace cef_sim

namespace cef_test {
namespace {

const MenuEntry kBack{MENU_ID_BACK, "&Back"};
const MenuEntry kPrint{MENU_ID_PRINT, "&Print..."};
// The one disabled entry, which shows that the enabled state reaches the handler and survives its
// edits.
const MenuEntry kCopy{MENU_ID_COPY, "Copy", MENUITEMTYPE_COMMAND, false};
const MenuEntry kReload{MENU_ID_RELOAD, "Re&load"};
// Equals the entry that MenuHandler appends, so expected models can end with it.
const MenuEntry kToggle{MENU_ID_USER_FIRST, "Toggle Fullscreen"};

TEST_F(Menus, TheHandlerEditsTheModelAndTheCallbackEndsTheMenu) {
    const int id = create();
    // Print stands in the middle and two separators at the end, so the handler's removal and its
    // trimming both have something to do.
    cef_sim::open_context_menu(id, 40, 30,
                               {kBack, MenuEntry::separator(), kPrint, kCopy, kReload,
                                MenuEntry::separator(), MenuEntry::separator()});
    ASSERT_TRUE(cef_sim::wait_idle());
    auto menus = cef_sim::context_menus(id);
    ASSERT_EQ(menus.size(), 1U);
    // Print is gone, the inner separator is kept, and the two at the end have become the single
    // one before the new entry. Reload was present, so it is not added again.
    const std::vector<MenuEntry> edited{kBack, MenuEntry::separator(), kCopy, kReload,
                                        MenuEntry::separator(), kToggle};
    EXPECT_EQ(menus[0].model, edited);
    EXPECT_TRUE(menus[0].run_by_program);
    EXPECT_EQ(menus[0].outcome, "");  // still open
    EXPECT_EQ(events(), Lines{"run at 40,30 [100:&Back:1 -1::0 113:Copy:0 102:Re&load:1 -1::0 "
                              "26500:Toggle Fullscreen:1]"});

    // Chosen from another thread, as a page's answer would arrive; a second
    // answer changes nothing.
    std::thread([] { callback(0)->cont(callback(0).get(), MENU_ID_BACK, EVENTFLAG_NONE); }).join();
    // The menu has already been answered by cont, so this cancel must leave the outcome below
    // unchanged.
    callback(0)->cancel(callback(0).get());
    ASSERT_TRUE(cef_sim::wait_idle());
    menus = cef_sim::context_menus(id);
    // The two numbers are the command id and the event flags given to cont.
    EXPECT_EQ(menus[0].outcome, "cont(100,0)");
    // The handler returned 0 for a command below 26500, so the engine ran Back itself; the
    // dismissal comes after that.
    EXPECT_EQ(menus[0].events, (Lines{"on_context_menu_command(100)=0", "engine ran(100)",
                                      "on_context_menu_dismissed"}));
    // The number is the browser's identifier, 1 for the first browser of the test.
    EXPECT_EQ(events().back(), "dismissed 1");
}

TEST_F(Menus, ProgramCommandsCancelsAndEngineMenusAreTold) {
    const int id = create();
    cef_sim::open_context_menu(id, 1, 2, {kBack});
    // An empty model takes the handler through its check of the count, and Reload becomes the
    // first entry.
    cef_sim::open_context_menu(id, 3, 4, {});
    // An x of 1000 is the lowest value the handler leaves to the engine, so only the first two
    // menus have callbacks, 0 and 1.
    cef_sim::open_context_menu(id, 1000, 5, {kBack});  // left to the engine
    ASSERT_TRUE(cef_sim::wait_idle());
    callback(0)->cont(callback(0).get(), MENU_ID_USER_FIRST, EVENTFLAG_CONTROL_DOWN);
    callback(1)->cancel(callback(1).get());
    ASSERT_TRUE(cef_sim::wait_idle());
    const auto menus = cef_sim::context_menus(id);
    ASSERT_EQ(menus.size(), 3U);
    // Here Reload was added by the handler, so its label is the plain "Reload" without the
    // ampersand of kReload.
    EXPECT_EQ(menus[0].model, (std::vector<MenuEntry>{kBack, {MENU_ID_RELOAD, "Reload"}, MenuEntry::separator(), kToggle}));
    EXPECT_EQ(menus[1].model, (std::vector<MenuEntry>{{MENU_ID_RELOAD, "Reload"},
                                                      MenuEntry::separator(),
                                                      kToggle}));
    EXPECT_EQ(menus[0].outcome, fmt::format("cont(26500,{})", EVENTFLAG_CONTROL_DOWN));
    // The handler returned 1 for its own command, so there is no "engine ran" line, but the
    // dismissal is still told.
    EXPECT_EQ(menus[0].events,
              (Lines{"on_context_menu_command(26500)=1", "on_context_menu_dismissed"}));
    EXPECT_EQ(menus[1].outcome, "cancel");
    // A cancelled menu has no chosen command, so the dismissal is all the handler hears.
    EXPECT_EQ(menus[1].events, Lines{"on_context_menu_dismissed"});
    EXPECT_FALSE(menus[2].run_by_program);
    EXPECT_EQ(menus[2].outcome, "engine menu");
    EXPECT_TRUE(menus[2].events.empty());

    // Without a handler the engine keeps its model as it was.
    const int bare = create(false);
    cef_sim::open_context_menu(bare, 1, 1, {kPrint});
    ASSERT_TRUE(cef_sim::wait_idle());
    // Print is still there and nothing was appended, whereas MenuHandler would have changed both.
    EXPECT_EQ(cef_sim::context_menus(bare).at(0).model, std::vector<MenuEntry>{kPrint});
    EXPECT_EQ(cef_sim::context_menus(bare).at(0).outcome, "engine menu");
}

TEST_F(Menus, SelectPopupsOpenResizePaintAndCloseAndTakeKeys) {
    const int id = create();
    cef_sim::show_popup(id, true);
    // Position first, then size: these four numbers appear in the journal as 12,40 180x96.
    cef_sim::resize_popup(id, {12, 40, 180, 96});
    // The changed rectangle is relative to the popup's own picture, so it starts at 0,0 and not at
    // the popup's place on the page.
    cef_sim::paint(id, PET_POPUP, {{0, 0, 180, 96}}, 180, 96);
    cef_sim::show_popup(id, false);
    ASSERT_TRUE(cef_sim::wait_idle());
    // The list is compared as a whole, so the order counts too: shown, placed, painted, hidden.
    EXPECT_EQ(events(), (Lines{"popup_show 1", "popup_size 12,40 180x96", "paint type=1 180x96",
                               "popup_show 0"}));

    Ref<cef_browser_t> browser;
    {
        // The lock covers only the copying of the reference and is gone before the browser is
        // called.
        std::lock_guard lock(g_mutex);
        browser = g_browsers.at(id);
    }
    const auto focused = Ref<cef_frame_t>::adopt(browser->get_focused_frame(browser.get()));
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->is_main(focused.get()), 1);
    const auto host = Ref<cef_browser_host_t>::adopt(browser->get_host(browser.get()));
    cef_key_event_t key{};
    // Set like the size of the window info above; the fields not named stay zero, including the
    // modifiers.
    key.size = sizeof(key);
    key.type = KEYEVENT_RAWKEYDOWN;
    key.windows_key_code = 38;
    host->send_key_event(host.get(), &key);
    // The same struct serves for the release, with only the type changed.
    key.type = KEYEVENT_KEYUP;
    host->send_key_event(host.get(), &key);
    // The first number is the event type, 0 for the raw key down and 2 for the key up, followed by
    // the key code.
    EXPECT_EQ(cef_sim::browser(id)->host_calls,
              (Lines{"send_key_event(0,38,0)", "send_key_event(2,38,0)"}));
}

TEST_F(Menus, TypedKeysMeetTheKeyboardHandlerFirst) {
    const int id = create();
    // The same key is sent with and without Ctrl, so the modifier alone decides the outcome.
    cef_sim::pre_key_event(id, KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_CONTROL_DOWN);
    cef_sim::pre_key_event(id, KEYEVENT_RAWKEYDOWN, 'V', EVENTFLAG_NONE);
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(events(), (Lines{"pre_key 86 native=86", "pre_key 86 native=86"}));
    // The number after the equals sign is the handler's answer: 1 takes the key with Ctrl, 0 lets
    // the plain one through.
    EXPECT_EQ(cef_sim::browser(id)->pre_key_events,
              (Lines{fmt::format("0,86,{}=1", EVENTFLAG_CONTROL_DOWN), "0,86,0=0"}));
}

TEST_F(Menus, RendererMessagesCarryTypedArguments) {
    const int id = create();
    // One value of each kind, with two lists nested in the arguments, to show that types and
    // nesting both survive the way to the client.
    cef_sim::send_values_from_renderer(
        id, "popupOptions",
        {cef_sim::MessageList{"a", "b"}, 3, cef_sim::MessageList{0, 2}, 1.5, true, nullptr});
    ASSERT_TRUE(cef_sim::wait_idle());
    // The URL of the sending page comes last, as the program's renderer adds it.
    EXPECT_EQ(events(), Lines{"message popupOptions [[s\"a\" s\"b\"] i3 [i0 i2] d1.5 b1 n "
                              "s\"https://media.example/\"]"});
}

}  // namespace
}  // namespace cef_test
