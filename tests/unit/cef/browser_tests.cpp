// Browsers of the sim engine seen through a recording client.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "base/environment.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_display_handler_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_load_handler_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_render_handler_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/texture_paint.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using Lines = std::vector<std::string>;
using cef_cpp::Ref;
using cef_cpp::String;

// Object arguments of a CEF callback arrive with a reference the callee must release. This reads
// the id and gives that reference up, so the browser must not be used afterwards and a callback
// may call it only once per argument.
int id_of(cef_browser_t* browser) {
    const int id = browser->get_identifier(browser);
    cef_cpp::release(browser);
    return id;
}

// Gives up the frame reference a callback received; call it after the last use of the frame.
void drop(cef_frame_t* frame) { cef_cpp::release(frame); }

// Browsers as the client was handed them, kept by the test to drive hosts.
std::mutex g_browsers_mutex;
// Filled by on_after_created and emptied in TearDown. The references keep the browser objects
// usable from the test's thread between those points.
std::map<int, Ref<cef_browser_t>> g_browsers;  // guarded by g_browsers_mutex

// Like the other handlers here, it fills the C function table `api` with callbacks that turn each
// event into one journal line, which the tests then compare as text. The browser reference is
// consumed by id_of while the line is built.
class Display : public cef_cpp::RefCounted<cef_display_handler_t> {
public:
    Display() {
        api.on_fullscreen_mode_change = [](cef_display_handler_t*, cef_browser_t* b,
                                           int on) CEF_CALLBACK {
            journal().add(fmt::format("fullscreen {} {}", id_of(b), on));
        };
        // The strings stay the caller's and are only converted, unlike the browser, which is
        // released. Returning 1 tells CEF the message was handled, so it is not printed to the
        // console as well.
        api.on_console_message = [](cef_display_handler_t*, cef_browser_t* b,
                                    cef_log_severity_t level, const cef_string_t* message,
                                    const cef_string_t* source, int line) CEF_CALLBACK {
            journal().add(fmt::format("console {} {} {} {}:{}", id_of(b), static_cast<int>(level),
                                      cef_cpp::to_utf8(message), cef_cpp::to_utf8(source), line));
            return 1;
        };
        api.on_cursor_change = [](cef_display_handler_t*, cef_browser_t* b, cef_cursor_handle_t,
                                  cef_cursor_type_t type, const cef_cursor_info_t*) CEF_CALLBACK {
            journal().add(fmt::format("cursor {} {}", id_of(b), type));
            return 1;
        };
    }
};

// Records the life of a browser and decides two things for the runtime: whether a popup may open
// and, through `veto`, whether an unforced close may go on.
class LifeSpan : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    explicit LifeSpan(bool veto) : m_veto(veto) {
        api.on_before_popup = [](cef_life_span_handler_t*, cef_browser_t* b, cef_frame_t* f, int,
                                 const cef_string_t* url, const cef_string_t*,
                                 cef_window_open_disposition_t disposition, int,
                                 const cef_popup_features_t*, cef_window_info_t*, cef_client_t**,
                                 cef_browser_settings_t*, cef_dictionary_value_t**,
                                 int*) CEF_CALLBACK {
            drop(f);
            const std::string target = cef_cpp::to_utf8(url);
            journal().add(fmt::format("popup {} {} {}", id_of(b), target,
                                      static_cast<int>(disposition)));
            return target.starts_with("allow") ? 0 : 1;
        };
        // The reference is kept rather than released, so id_of must not be used here: it would
        // give away the reference the map is about to adopt.
        api.on_after_created = [](cef_life_span_handler_t*, cef_browser_t* b) CEF_CALLBACK {
            journal().add(fmt::format("after_created {} ui={}", b->get_identifier(b),
                                      cef_currently_on(TID_UI)));
            // This runs on the UI thread while the test reads the map from its own.
            std::lock_guard lock(g_browsers_mutex);
            g_browsers[b->get_identifier(b)] = Ref<cef_browser_t>::adopt(b);
        };
        api.do_close = [](cef_life_span_handler_t* s, cef_browser_t* b) CEF_CALLBACK {
            journal().add(fmt::format("do_close {}", id_of(b)));
            // The handler pointer is the first member's address as CEF sees it; self() leads back
            // to the C++ object that holds the veto.
            return cef_cpp::self<LifeSpan>(s)->m_veto ? 1 : 0;
        };
        // The browser is needed for both its id and its validity, so it is released only after the
        // line is written.
        api.on_before_close = [](cef_life_span_handler_t*, cef_browser_t* b) CEF_CALLBACK {
            journal().add(fmt::format("before_close {} valid={}", b->get_identifier(b),
                                      b->is_valid(b)));
            cef_cpp::release(b);
        };
    }

private:
    bool m_veto;
};

class Load : public cef_cpp::RefCounted<cef_load_handler_t> {
public:
    Load() {
        api.on_load_end = [](cef_load_handler_t*, cef_browser_t* b, cef_frame_t* f,
                             int status) CEF_CALLBACK {
            journal().add(fmt::format("load_end {} main={} {}", id_of(b), f->is_main(f), status));
            // Released last, because is_main above still reads the frame.
            drop(f);
        };
        api.on_load_error = [](cef_load_handler_t*, cef_browser_t* b, cef_frame_t* f,
                               cef_errorcode_t code, const cef_string_t* text,
                               const cef_string_t* url) CEF_CALLBACK {
            // The line needs nothing from the frame, so its reference can go at once.
            drop(f);
            journal().add(fmt::format("load_error {} {} {} {}", id_of(b), static_cast<int>(code),
                                      cef_cpp::to_utf8(text), cef_cpp::to_utf8(url)));
        };
    }
};

// Stands for a view of 640 x 360 at scale 2 and records what is painted into it. These two answers
// reappear in the browser's record when the runtime asks for them after a resize.
class Render : public cef_cpp::RefCounted<cef_render_handler_t> {
public:
    Render() {
        api.get_view_rect = [](cef_render_handler_t*, cef_browser_t* b,
                               cef_rect_t* rect) CEF_CALLBACK {
            cef_cpp::release(b);
            *rect = {0, 0, 640, 360};
        };
        api.get_screen_info = [](cef_render_handler_t*, cef_browser_t* b,
                                 cef_screen_info_t* info) CEF_CALLBACK {
            cef_cpp::release(b);
            info->device_scale_factor = 2.0F;
            // Nonzero says the structure was filled in; with 0 CEF would not use the scale.
            return 1;
        };
        api.on_paint = [](cef_render_handler_t*, cef_browser_t* b, cef_paint_element_type_t type,
                          size_t count, const cef_rect_t* rects, const void* buffer, int w,
                          int h) CEF_CALLBACK {
            // Every rectangle and every byte of the buffer: a runtime that
            // drops a rectangle or hands over a short buffer shows here.
            std::string dirty;
            // Each rectangle starts with a space, so two of them read "rects=2 0,0 10x5 3,3 1x1"
            // in the journal.
            for (size_t i = 0; i < count; ++i) {
                dirty += fmt::format(" {},{} {}x{}", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            }
            const auto* pixels = static_cast<const unsigned char*>(buffer);
            // Four bytes per pixel: a 16 x 8 paint has 512. The factors are widened first, so the
            // product is not computed in int.
            const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4U;
            // One byte other than 0x80 anywhere makes this false, so wrong content is noticed
            // wherever it lies.
            const bool grey = std::all_of(pixels, pixels + bytes, [](unsigned char p) { return p == 0x80; });
            journal().add(fmt::format("paint {} type={} rects={}{} {}x{} grey={}", id_of(b),
                                      static_cast<int>(type), count, dirty, w, h, grey));
        };
        // The test passes the structure with size 0, so size_filled can be true only if the
        // runtime set it on the way here.
        api.on_accelerated_paint = [](cef_render_handler_t*, cef_browser_t* b,
                                      cef_paint_element_type_t type, size_t count,
                                      const cef_rect_t*,
                                      const cef_accelerated_paint_info_t* info) CEF_CALLBACK {
            // The runtime fills in the structure's size; the rest is the paint's own.
            journal().add(fmt::format("accelerated {} type={} rects={} handle={} format={} size_filled={}",
                                      id_of(b), static_cast<int>(type), count,
                                      crv::testing::texture_of(*info),
                                      static_cast<int>(info->format),
                                      info->size == sizeof(cef_accelerated_paint_info_t)));
        };
    }
};

// Ties the handlers together: the runtime holds the client, asks it for a handler and calls that.
// Each getter returns share(), a further reference for the caller, while the client keeps its own,
// so the same handler can be handed out again.
class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    // Built here because it needs the veto; the other handlers have no arguments and use member
    // initialisers. adopt() takes over the reference a new object starts with.
    explicit Client(bool veto) : m_life_span(Ref<cef_life_span_handler_t>::adopt(
                                     &cef_cpp::make<LifeSpan>(veto)->api)) {
        api.get_display_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_display.share();
        };
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_life_span.share();
        };
        api.get_load_handler = [](cef_client_t* s) CEF_CALLBACK { return of(s)->m_load.share(); };
        api.get_render_handler = [](cef_client_t* s) CEF_CALLBACK {
            return of(s)->m_render.share();
        };
        api.on_process_message_received = [](cef_client_t*, cef_browser_t* b, cef_frame_t* f,
                                             cef_process_id_t source,
                                             cef_process_message_t* message) CEF_CALLBACK {
            drop(f);
            // The message and its argument list both come with a reference; adopting them releases
            // both at the end of the callback.
            auto owned = Ref<cef_process_message_t>::adopt(message);
            auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            std::string text = fmt::format("message {} {} from {}:", id_of(b),
                                           cef_cpp::take_utf8(message->get_name(message)),
                                           static_cast<int>(source));
            for (std::size_t i = 0; i < args->get_size(args.get()); ++i) {
                text += " " + cef_cpp::take_utf8(args->get_string(args.get(), i));
            }
            journal().add(text);
            return 1;
        };
    }

private:
    static Client* of(cef_client_t* s) { return cef_cpp::self<Client>(s); }
    Ref<cef_display_handler_t> m_display =
        Ref<cef_display_handler_t>::adopt(&cef_cpp::make<Display>()->api);
    Ref<cef_life_span_handler_t> m_life_span;
    Ref<cef_load_handler_t> m_load = Ref<cef_load_handler_t>::adopt(&cef_cpp::make<Load>()->api);
    Ref<cef_render_handler_t> m_render =
        Ref<cef_render_handler_t>::adopt(&cef_cpp::make<Render>()->api);
};

// Creates browsers with the recording client and gives the tests their hosts. Events arrive on the
// runtime's threads, so a test first acts, then waits with cef_sim::wait_idle(), and only then
// reads the journal or a browser's record.
class CefBrowser : public RuntimeTest {
protected:
    // Creates a browser and waits until it has been reported; returns its id.
    int create(const std::string& url, bool veto_close = false, bool windowless = true) {
        cef_window_info_t window{};
        // CEF structures carry their own size, which the runtime uses to tell which layout the
        // caller was built with.
        window.size = sizeof(window);
        window.windowless_rendering_enabled = windowless ? 1 : 0;
        window.shared_texture_enabled = 1;
        cef_browser_settings_t settings{};
        settings.size = sizeof(settings);
        settings.windowless_frame_rate = 60;
        auto extra = Ref<cef_dictionary_value_t>::adopt(cef_dictionary_value_create());
        // Handed on to the renderer side, where it shows as "kind=web" in the creation line.
        extra->set_string(extra.get(), String("kind").get(), String("web").get());
        // Counted before the creation, this is the index the new browser's id will have: with one
        // browser present, the second is found at index 1. It relies on no other browser being
        // created meanwhile.
        const int before = static_cast<int>(cef_sim::browser_ids().size());
        // The client's first reference and a shared one of `extra` go to the call; the test keeps
        // no pointer to the client.
        const int started = cef_browser_host_create_browser(
            &window, &cef_cpp::make<Client>(veto_close)->api, String(url).get(), &settings,
            extra.share(), nullptr);
        EXPECT_TRUE(cef_sim::wait_idle());
        // A refused creation adds no id, so the lookup below would be out of range.
        if (started == 0) {
            return 0;
        }
        return cef_sim::browser_ids().at(static_cast<std::size_t>(before));
    }

    // Lines after initialization.
    static Lines events() {
        Lines lines = journal().lines();
        // The first line comes from initialization, which must have been recorded: erasing from an
        // empty vector is undefined.
        lines.erase(lines.begin());
        return lines;
    }

    static Ref<cef_browser_host_t> host_of(int id);

    void TearDown() override {
        {
            // The map is emptied before the base class tears the runtime down, since CEF objects
            // must not outlive it. The inner scope also frees the mutex before that.
            std::lock_guard lock(g_browsers_mutex);
            g_browsers.clear();
        }
        RuntimeTest::TearDown();
    }
};

Ref<cef_browser_host_t> CefBrowser::host_of(int id) {
    std::lock_guard lock(g_browsers_mutex);
    // Throws for an id that on_after_created has not reported, so create() must have returned it
    // and TearDown must not have run.
    const Ref<cef_browser_t>& browser = g_browsers.at(id);
    return Ref<cef_browser_host_t>::adopt(browser->get_host(browser.get()));
}

TEST_F(CefBrowser, CreationIsReportedToTheRendererThenOnTheUiThread) {
    // The refused browser uses up no id and leaves no journal line: the next one still gets 1 and
    // the events below are only its own.
    EXPECT_EQ(create("about:blank", false, false), 0);  // windowed browsers are not offered
    const int id = create("https://media.example/web/");
    ASSERT_EQ(id, 1);
    const Lines expected{"renderer created 1 kind=web renderer=1 host=none",
                         "after_created 1 ui=1"};
    EXPECT_EQ(events(), expected);
    const auto record = cef_sim::browser(id);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->created);
    EXPECT_TRUE(record->shared_textures);
    EXPECT_EQ(record->frame_rate, 60);
    EXPECT_EQ(record->loads, Lines{"https://media.example/web/"});
}

// The events are started one after another and waited for once; the journal must hold them in the
// same order with nothing lost or added.
TEST_F(CefBrowser, PageEventsReachTheClientHandlers) {
    const int id = create("app://resources/overlay.html");
    cef_sim::finish_load(id, 200);
    // No URL is given here; the one in the expected line is the page the browser was created with.
    cef_sim::fail_load(id, -105, "ERR_NAME_NOT_RESOLVED");
    cef_sim::change_cursor(id, CT_HAND);
    cef_sim::console_message(id, LOGSEVERITY_WARNING, "careful", "app://resources/overlay.js", 12);
    cef_sim::request_fullscreen(id, true);
    cef_sim::open_popup(id, "https://blocked.example/", CEF_WOD_NEW_FOREGROUND_TAB);
    cef_sim::open_popup(id, "allow://x", CEF_WOD_NEW_POPUP);
    cef_sim::paint(id, PET_VIEW, {{0, 0, 10, 5}, {3, 3, 1, 1}}, 16, 8);
    cef_accelerated_paint_info_t texture = crv::testing::texture_paint(0x1234, CEF_COLOR_TYPE_BGRA_8888);
    texture.size = 0;  // the runtime's to fill in
    cef_sim::accelerated_paint(id, PET_POPUP, {{0, 0, 4, 4}}, texture);
    cef_sim::send_from_renderer(id, "playerLoad", {"http://x/a.mkv", "0"});
    ASSERT_TRUE(cef_sim::wait_idle());
    const Lines expected{
        "renderer created 1 kind=web renderer=1 host=none",
        "after_created 1 ui=1",
        "load_end 1 main=1 200",
        "load_error 1 -105 ERR_NAME_NOT_RESOLVED app://resources/overlay.html",
        "cursor 1 2",
        "console 1 3 careful app://resources/overlay.js:12",
        "fullscreen 1 1",
        "popup 1 https://blocked.example/ 3",
        "popup 1 allow://x 5",
        "paint 1 type=0 rects=2 0,0 10x5 3,3 1x1 16x8 grey=true",
        "accelerated 1 type=1 rects=1 handle=0x1234 format=1 size_filled=true",
        // The page's arguments, then the URL of the page that sent them.
        "message 1 playerLoad from 1: http://x/a.mkv 0 app://resources/overlay.html",
    };
    EXPECT_EQ(events(), expected);
    // The browser's record shows the runtime acted on the values on_before_popup returned, not
    // just that it asked.
    const Lines popups{"popup_cancelled", "popup_opened"};
    EXPECT_EQ(cef_sim::browser(id)->host_calls, popups);
}

TEST_F(CefBrowser, HostCallsAreRecordedAndResizeAsksTheRenderHandler) {
    const int id = create("");
    auto host = host_of(id);
    host->set_focus(host.get(), 1);
    host->notify_screen_info_changed(host.get());
    // Makes the runtime call get_view_rect and get_screen_info, whose answers, width 640 and scale
    // 2, are checked in the record below.
    host->was_resized(host.get());
    host->invalidate(host.get(), PET_VIEW);
    host->set_windowless_frame_rate(host.get(), 120);
    host->was_hidden(host.get(), 1);
    ASSERT_TRUE(cef_sim::wait_idle());
    const auto record = cef_sim::browser(id);
    const Lines expected{"set_focus(1)", "notify_screen_info_changed", "was_resized",
                         "invalidate(0)", "set_windowless_frame_rate(120)", "was_hidden(1)"};
    EXPECT_EQ(record->host_calls, expected);
    // Read back through the host itself, so the rate was stored and not merely noted as a call.
    EXPECT_EQ(host->get_windowless_frame_rate(host.get()), 120);
    EXPECT_EQ(record->view_rect.width, 640);
    EXPECT_EQ(record->device_scale_factor, 2.0F);
    EXPECT_TRUE(record->loads.empty());  // an empty URL loads nothing
}

TEST_F(CefBrowser, FramesRunScriptsLoadUrlsAndMessageTheRenderer) {
    const int id = create("about:blank");
    Ref<cef_frame_t> frame;
    {
        // The lock covers only the map lookup. The frame has its own reference and is used without
        // it.
        std::lock_guard lock(g_browsers_mutex);
        const Ref<cef_browser_t>& browser = g_browsers.at(id);
        frame = Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
    }
    frame->execute_java_script(frame.get(), String("window._nativeEmit('playing')").get(),
                               String("").get(), 0);
    frame->load_url(frame.get(), String("https://media.example/").get());
    EXPECT_EQ(cef_cpp::take_utf8(frame->get_url(frame.get())), "https://media.example/");
    // The new message is passed on with its only reference, so there is nothing left to release
    // here.
    frame->send_process_message(frame.get(), PID_RENDERER,
                                cef_process_message_create(String("handledReply").get()));
    frame->send_process_message(frame.get(), PID_RENDERER,
                                cef_process_message_create(String("strayReply").get()));
    ASSERT_TRUE(cef_sim::wait_idle());
    const auto record = cef_sim::browser(id);
    EXPECT_EQ(record->scripts, Lines{"window._nativeEmit('playing')"});
    EXPECT_EQ(record->loads, (Lines{"about:blank", "https://media.example/"}));
    // Both messages reach the renderer, as the journal shows, but only the one its side did not
    // handle is listed here.
    EXPECT_EQ(cef_sim::unhandled_renderer_messages(id), Lines{"strayReply"});
    const Lines lines = journal().lines();
    // Takes just the last two lines, whatever creation wrote before them; the order of the two
    // sends is kept.
    const Lines tail(lines.end() - 2, lines.end());
    EXPECT_EQ(tail, (Lines{"renderer got handledReply from 0", "renderer got strayReply from 0"}));
}

TEST_F(CefBrowser, CloseEndsWithOnBeforeCloseAndSilencesTheBrowser) {
    const int keep = create("about:blank", /*veto_close=*/true);
    const int gone = create("about:blank");
    // The veto makes do_close return 1, so this writes "do_close 1" and the browser lives on.
    cef_sim::page_close(keep);  // not forced: the client vetoes
    ASSERT_TRUE(cef_sim::wait_idle());
    auto host = host_of(keep);
    host->close_browser(host.get(), 1);  // forced: no veto asked
    auto other = host_of(gone);
    // Not forced, so do_close is asked; this client has no veto and the close goes through.
    other->close_browser(other.get(), 0);
    ASSERT_TRUE(cef_sim::wait_idle());
    cef_sim::finish_load(keep, 200);  // dropped: the browser is closed
    ASSERT_TRUE(cef_sim::wait_idle());
    Lines lines = journal().lines();
    // Five lines: one for initialization and two for each of the two browsers.
    lines.erase(lines.begin(), lines.begin() + 5);  // initialization and creation
    const Lines expected{"do_close 1", "before_close 1 valid=1", "do_close 2",
                         "before_close 2 valid=1", "renderer destroyed 1",
                         "renderer destroyed 2"};
    // The renderer's lines and the client's may interleave differently from run to run, so both
    // lists are sorted: the test proves which lines appear and how often, not their order.
    // "do_close 1" appearing once shows that the forced close did not ask.
    std::sort(lines.begin(), lines.end());
    Lines sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted);
    EXPECT_TRUE(cef_sim::browser(keep)->closed);
    EXPECT_TRUE(cef_sim::browser(gone)->closed);
}

// The live engine runs the program for hours: what the program did is not
// kept, so memory does not grow with every script, call and message.
class CefBrowserLive : public CefBrowser {
protected:
    void SetUp() override {
        // Set before the base SetUp, so the engine is already chosen when the runtime starts.
        crv::set_environment_variable("VELINOR_CEF_ENGINE", "sim-live");
        CefBrowser::SetUp();
    }
    void TearDown() override {
        CefBrowser::TearDown();
        // Put back only after the runtime is down, so that later tests in this process get the
        // recording engine again.
        crv::set_environment_variable("VELINOR_CEF_ENGINE", "sim");
    }
};

TEST_F(CefBrowserLive, KeepsNoRecordOfTheProgramsCalls) {
    const int id = create("about:blank");
    auto host = host_of(id);
    Ref<cef_frame_t> frame;
    {
        std::lock_guard lock(g_browsers_mutex);
        const Ref<cef_browser_t>& browser = g_browsers.at(id);
        frame = Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
    }
    // Repeats calls of the kinds the other engine records, so any history still kept would show in
    // the lists below.
    for (int i = 0; i < 50; ++i) {
        frame->execute_java_script(frame.get(), String(fmt::format("position({})", i)).get(),
                                   String("").get(), 0);
        host->set_focus(host.get(), 1);
        host->set_windowless_frame_rate(host.get(), 30);
        frame->send_process_message(frame.get(), PID_RENDERER,
                                    cef_process_message_create(String("strayReply").get()));
    }
    frame->load_url(frame.get(), String("https://media.example/").get());
    ASSERT_TRUE(cef_sim::wait_idle());
    const auto record = cef_sim::browser(id);
    ASSERT_TRUE(record.has_value());
    // Current state is still kept: the last URL and frame rate are known, while the lists of past
    // calls, loads, scripts and messages stay empty.
    EXPECT_EQ(record->url, "https://media.example/");
    EXPECT_EQ(host->get_windowless_frame_rate(host.get()), 30);
    EXPECT_TRUE(record->host_calls.empty());
    EXPECT_TRUE(record->loads.empty());
    EXPECT_TRUE(record->scripts.empty());
    EXPECT_TRUE(record->renderer_messages.empty());
    EXPECT_TRUE(cef_sim::unhandled_renderer_messages(id).empty());
}

}  // namespace
}  // namespace cef_test
