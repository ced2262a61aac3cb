// The renderer's script values and page calls, through a small render-process
// handler that installs a `cvpNative` object the way page bindings do.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "cef/testing/cef_sim.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_render_process_handler_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_v8_capi.h"
#include "include/capi/cef_values_capi.h"
#include "include/internal/cef_string.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using Lines = std::vector<std::string>;
using cef_cpp::Ref;
using cef_cpp::String;
using cef_sim::JsUndefined;

// The handlers below are captureless C callbacks that run on runtime threads, so they report to
// the tests through these globals. Never hold this mutex while waiting for the runtime: a handler
// that needs it would block and the wait could not finish.
std::mutex g_mutex;
Lines g_messages;                  // guarded by g_mutex: what the browser received
// Each release overwrites the previous one. Holding the reference lets a test ask a context
// whether it is valid after the page has dropped it.
Ref<cef_v8_context_t> g_released;  // guarded by g_mutex: the last released context
Lines g_contexts;                  // guarded by g_mutex
// Set once the browser exists and kept until TearDown, so tests can reach its main frame and host.
Ref<cef_browser_t> g_browser;      // guarded by g_mutex: the browser side's handle

class LifeSpan : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    LifeSpan() {
        api.on_after_created = [](cef_life_span_handler_t*, cef_browser_t* browser) CEF_CALLBACK {
            std::lock_guard lock(g_mutex);
            // Adopting takes over the reference that came with the callback, so no separate
            // release is needed.
            g_browser = Ref<cef_browser_t>::adopt(browser);
        };
    }
};

// Takes the mutex itself, so a caller must not hold it already: std::mutex is not recursive.
void note(Lines& lines, std::string line) {
    std::lock_guard lock(g_mutex);
    lines.push_back(std::move(line));
}

// Turns a value into a tagged string, for example 1500 into "int:1500" and true into "bool:1". The
// value is borrowed and not released here. Undefined, objects and functions match no test and end
// up as "other".
std::string describe(cef_v8_value_t* value) {
    if (value->is_string(value)) {
        return "string:" + cef_cpp::take_utf8(value->get_string_value(value));
    }
    if (value->is_bool(value)) {
        return fmt::format("bool:{}", value->get_bool_value(value));
    }
    // Must come before the double test, because a whole number answers yes to both; in the other
    // order 1500 would be described as a double.
    if (value->is_int(value)) {
        return fmt::format("int:{}", value->get_int_value(value));
    }
    if (value->is_double(value)) {
        return fmt::format("double:{}", value->get_double_value(value));
    }
    return value->is_null(value) ? "null" : "other";
}

// `echo` returns its first argument, `fail` throws, anything else becomes a
// process message to the browser named after the function, its arguments
// described as strings, sent with the current context's frame.
class Native : public cef_cpp::RefCounted<cef_v8_handler_t> {
public:
    Native() {
        api.execute = [](cef_v8_handler_t*, const cef_string_t* name, cef_v8_value_t* object,
                         size_t count, cef_v8_value_t* const* arguments, cef_v8_value_t** retval,
                         cef_string_t* exception) CEF_CALLBACK {
            // The receiver and each argument arrive with a reference of their own. Adopting them
            // all up front releases them on every return path, including the early ones.
            const auto receiver = Ref<cef_v8_value_t>::adopt(object);
            std::vector<Ref<cef_v8_value_t>> args;
            for (size_t i = 0; i < count; ++i) {
                args.push_back(Ref<cef_v8_value_t>::adopt(arguments[i]));
            }
            const std::string function = cef_cpp::to_utf8(name);
            // The returned value needs a reference of its own, because args drops its one when the
            // callback returns; hence share(). Without arguments the result is null.
            if (function == "echo") {
                *retval = count > 0 ? args[0].share() : nullptr;
                return 1;
            }
            if (function == "fail") {
                // The 4 is the length of "nope", and the final 1 asks for a copy, which is needed
                // because the temporary String dies at the end of the statement. The call still
                // returns 1: it was handled, and its outcome is an exception.
                cef_string_utf16_set(String("nope").get()->str, 4, exception, 1);
                return 1;
            }
            auto message = Ref<cef_process_message_t>::adopt(
                cef_process_message_create(String(function).get()));
            auto list = Ref<cef_list_value_t>::adopt(message->get_argument_list(message.get()));
            // Slot 0 records where and how the call ran: renderer=1 on the renderer thread, this=1
            // when the receiver is undefined.
            list->set_string(list.get(), 0,
                             String(fmt::format("renderer={} this={}", cef_currently_on(TID_RENDERER),
                                                receiver->is_undefined(receiver.get())))
                                 .get());
            // Arguments move up by one to make room for slot 0, so a call with six arguments sends
            // a list of seven strings.
            for (size_t i = 0; i < count; ++i) {
                list->set_string(list.get(), i + 1, String(describe(args[i].get())).get());
            }
            // The current context is the one of the page making the call, so its frame is the
            // right sender even when several frames have contexts.
            const auto context = Ref<cef_v8_context_t>::adopt(cef_v8_context_get_current_context());
            const auto frame = Ref<cef_frame_t>::adopt(context->get_frame(context.get()));
            // send_process_message takes over the message's reference, so leak() gives it up here;
            // otherwise it would be released twice. The argument list has to be filled before this
            // point.
            frame->send_process_message(frame.get(), PID_BROWSER, message.leak());
            return 1;
        };
    }
};

class Renderer : public cef_cpp::RefCounted<cef_render_process_handler_t> {
public:
    Renderer() {
        api.on_context_created = [](cef_render_process_handler_t*, cef_browser_t* browser,
                                    cef_frame_t* frame, cef_v8_context_t* context) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
            const auto owned_context = Ref<cef_v8_context_t>::adopt(context);
            // Fetched to compare with the context passed in: entered=1 means the new context is
            // already the current one during this callback.
            const auto current = Ref<cef_v8_context_t>::adopt(cef_v8_context_get_current_context());
            // is_same consumes a reference to its argument, so it gets a shared one while current
            // keeps its own.
            note(g_contexts, fmt::format("created main={} entered={}", frame->is_main(frame),
                                         context->is_same(context, current.share())));
            // Checked after the note, so that sub-frame contexts are recorded as well.
            if (frame->is_main(frame) == 0) {
                return;  // sub-frames get no bindings
            }
            const auto native = Ref<cef_v8_value_t>::adopt(cef_v8_value_create_object(nullptr, nullptr));
            // Each function gets its own Native handler, but all run the same code; the function
            // name passed to execute selects the behaviour.
            for (const char* name : {"playerLoad", "echo", "fail"}) {
                // The new function value is handed over with its reference and needs no release
                // here. The read-only attribute protects this property alone; the object stays
                // open to new ones.
                native->set_value_bykey(
                    native.get(), String(name).get(),
                    cef_v8_value_create_function(String(name).get(), &cef_cpp::make<Native>()->api),
                    V8_PROPERTY_ATTRIBUTE_READONLY);
            }
            // Properties of the global object are what page scripts see as plain names, so this
            // makes cvpNative visible to them. share() is needed because native drops its own
            // reference on return.
            const auto global = Ref<cef_v8_value_t>::adopt(context->get_global(context));
            global->set_value_bykey(global.get(), String("cvpNative").get(), native.share(),
                                    V8_PROPERTY_ATTRIBUTE_READONLY);
        };
        api.on_context_released = [](cef_render_process_handler_t*, cef_browser_t* browser,
                                     cef_frame_t* frame, cef_v8_context_t* context) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // Runs on a runtime thread while a test may be reading g_released, so the swap happens
            // under the lock.
            std::lock_guard lock(g_mutex);
            g_released = Ref<cef_v8_context_t>::adopt(context);
        };
        // A reply from the browser becomes a call of the page's callback.
        api.on_process_message_received = [](cef_render_process_handler_t*,
                                             cef_browser_t* browser, cef_frame_t* frame,
                                             cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
            const auto owned_message = Ref<cef_process_message_t>::adopt(message);
            const auto context = Ref<cef_v8_context_t>::adopt(frame->get_v8_context(frame));
            // A frame that has no page yet has no context to call into. Returning 0 reports the
            // message as not handled.
            if (!context) {
                return 0;
            }
            // A process message arrives outside any script call, so no context is current. The
            // context must be entered before values are created and functions run in it, and left
            // again below on the way out.
            context->enter(context.get());
            const auto global = Ref<cef_v8_value_t>::adopt(context->get_global(context.get()));
            const auto callback = Ref<cef_v8_value_t>::adopt(
                global->get_value_bykey(global.get(), String("_onSavedServerUrl").get()));
            // A page that has not defined the function is left alone, yet the message still counts
            // as handled. The message name is not looked at, so any message from the browser leads
            // to this call.
            if (callback->is_function(callback.get())) {
                // Both values go to execute_function with their references, so they are not
                // released here. The count passed below must match this array.
                cef_v8_value_t* args[] = {
                    cef_v8_value_create_string(String("https://media.example/").get()),
                    cef_v8_value_create_bool(1)};
                cef_cpp::release(callback->execute_function(callback.get(), nullptr, 2, args));
            }
            // Balances the enter above. No path may return between the two, or the context would
            // stay entered on this thread.
            context->exit(context.get());
            return 1;
        };
    }
};

class App : public cef_cpp::RefCounted<cef_app_t> {
public:
    App() {
        // Each call returns an additional reference for the runtime, while m_renderer keeps the
        // handler alive for as long as the App.
        api.get_render_process_handler = [](cef_app_t* s) CEF_CALLBACK {
            return cef_cpp::self<App>(s)->m_renderer.share();
        };
    }

private:
    // Adopts the reference that make returns, so the handler is freed with its owner.
    Ref<cef_render_process_handler_t> m_renderer =
        Ref<cef_render_process_handler_t>::adopt(&cef_cpp::make<Renderer>()->api);
};

class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    Client() {
        // As in App, the caller receives a reference of its own and the member keeps one.
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            return cef_cpp::self<Client>(s)->m_life_span.share();
        };
        api.on_process_message_received = [](cef_client_t*, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            cef_cpp::release(browser);
            const auto owned_frame = Ref<cef_frame_t>::adopt(frame);
            const auto owned = Ref<cef_process_message_t>::adopt(message);
            const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            // Builds one line per message, such as "playerLoad main=1 ui=1 | renderer=1 this=1 |
            // int:1500". The head is measured here on the browser side; the parts after the bars
            // were written by Native.
            std::string line = fmt::format("{} main={} ui={}",
                                           cef_cpp::take_utf8(message->get_name(message)),
                                           frame->is_main(frame), cef_currently_on(TID_UI));
            for (size_t i = 0; i < args->get_size(args.get()); ++i) {
                line += " | " + cef_cpp::take_utf8(args->get_string(args.get(), i));
            }
            note(g_messages, line);
            return 1;
        };
    }

private:
    Ref<cef_life_span_handler_t> m_life_span =
        Ref<cef_life_span_handler_t>::adopt(&cef_cpp::make<LifeSpan>()->api);
};

// Starts and stops a runtime of its own for each test, since the runtime must be initialized with
// this file's App. Each test then begins with one browser whose page has no script context yet.
class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        cef_settings_t settings{};
        // The C API identifies the layout of its structs by their size field, so it must be set
        // before the struct is passed.
        settings.size = sizeof(settings);
        // Gives the runtime its own UI thread, so the test's thread need not pump messages and can
        // block in wait_idle.
        settings.multi_threaded_message_loop = 1;
        ASSERT_EQ(cef_initialize(nullptr, &settings, &cef_cpp::make<App>()->api, nullptr), 1);
        cef_window_info_t window{};
        window.size = sizeof(window);
        window.windowless_rendering_enabled = 1;
        ASSERT_EQ(cef_browser_host_create_browser(&window, &cef_cpp::make<Client>()->api,
                                                  String("https://media.example/").get(), nullptr,
                                                  nullptr, nullptr),
                  1);
        // Browser creation is asynchronous. Waiting here lets on_after_created store g_browser and
        // makes the browser's id available below.
        ASSERT_TRUE(cef_sim::wait_idle());
        m_id = cef_sim::browser_ids().back();
    }
    void TearDown() override {
        // Shutdown comes before the lock because handlers may still run during it and need the
        // mutex. Whatever they record is then cleared, so nothing carries over into the next test.
        cef_shutdown();
        std::lock_guard lock(g_mutex);
        g_messages.clear();
        g_contexts.clear();
        g_released = {};
        g_browser = {};
    }
    // Returns a copy made under the lock. The parameter has to stay a reference: passed by value,
    // the list would be copied before the lock is taken.
    static Lines locked(const Lines& lines) {
        std::lock_guard lock(g_mutex);
        return lines;
    }

    int m_id = 0;
};

TEST_F(Scripts, MainFramePagesGetTheBindingsAndCallsReachTheBrowser) {
    EXPECT_FALSE(cef_sim::page_value(m_id, "", "cvpNative"));  // no page yet
    // The main frame's context comes first and the "ads" sub-frame's second, which fixes the order
    // of the two lines expected in g_contexts.
    cef_sim::create_script_context(m_id);
    cef_sim::create_script_context(m_id, "ads");
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(locked(g_contexts), (Lines{"created main=1 entered=1", "created main=0 entered=1"}));
    // The listing is sorted by name, while the functions were installed as playerLoad, echo, fail.
    EXPECT_EQ(cef_sim::page_value(m_id, "", "cvpNative"), "object {echo,fail,playerLoad}");
    EXPECT_EQ(cef_sim::page_value(m_id, "", "cvpNative.playerLoad"), "function playerLoad");
    EXPECT_EQ(cef_sim::page_value(m_id, "ads", "cvpNative"), "undefined");

    // The arguments take describe through every branch: string, int, bool, double, null and, for
    // undefined, the "other" fallback.
    const auto call = cef_sim::call_page_function(
        m_id, "", "cvpNative", "playerLoad",
        {std::string("http://x/a.mkv"), 1500, true, 2.5, nullptr, JsUndefined{}});
    EXPECT_TRUE(call.called);
    // For playerLoad the handler sets neither a return value nor an exception, which the page sees
    // as undefined.
    EXPECT_EQ(call.result, "undefined");
    EXPECT_EQ(call.exception, "");
    // The call itself returns at once, but its message still has to travel to the browser's
    // client, so g_messages is read after this wait.
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(locked(g_messages),
              Lines{"playerLoad main=1 ui=1 | renderer=1 this=1 | string:http://x/a.mkv | "
                    "int:1500 | bool:1 | double:2.5 | null | other"});

    // Sub-frames have nothing to call; neither has a page without the function.
    EXPECT_FALSE(cef_sim::call_page_function(m_id, "ads", "cvpNative", "playerLoad", {}).called);
    // called=false means that no function was found to run, which differs from a function that ran
    // and threw.
    EXPECT_FALSE(cef_sim::call_page_function(m_id, "", "cvpNative", "missing", {}).called);
    EXPECT_FALSE(cef_sim::call_page_function(m_id, "", "", "cvpNative", {}).called);
}

TEST_F(Scripts, CallsReturnValuesOrThrowAndBindingsStayReadOnly) {
    cef_sim::create_script_context(m_id);
    // Results are compared as script text, so a string comes back in quotes and a number without
    // them. The fail row expects the exception text along with an undefined result.
    const struct {
        const char* function;
        cef_sim::JsValue argument;
        const char* result;
        const char* exception;
    } cases[] = {
        {"echo", std::string("hé"), "\"hé\"", ""},
        {"echo", 7, "7", ""},
        {"echo", 0.25, "0.25", ""},
        {"echo", false, "false", ""},
        {"fail", 1, "undefined", "nope"},
    };
    for (const auto& c : cases) {
        // Each row goes through Native's execute synchronously, so no wait is needed before
        // checking the result.
        const auto call = cef_sim::call_page_function(m_id, "", "cvpNative", c.function,
                                                      {c.argument});
        EXPECT_TRUE(call.called) << c.function;
        EXPECT_EQ(call.result, c.result) << c.function;
        EXPECT_EQ(call.exception, c.exception) << c.function;
    }

    // The page cannot replace the binding or its functions, but may add its own.
    EXPECT_FALSE(cef_sim::assign_page_value(m_id, "", "cvpNative", nullptr));
    // Refused by the attribute on echo itself, while the previous line is refused by the one on
    // cvpNative. Adding extra works because neither attribute closes the object to new names.
    EXPECT_FALSE(cef_sim::assign_page_value(m_id, "", "cvpNative.echo", 1));
    EXPECT_TRUE(cef_sim::assign_page_value(m_id, "", "cvpNative.extra", 1));
    EXPECT_TRUE(cef_sim::assign_page_value(m_id, "", "pageState", std::string("ready")));
    // Assignment does not create missing parents: nothing does not exist, so here cannot be set on
    // it.
    EXPECT_FALSE(cef_sim::assign_page_value(m_id, "", "nothing.here", 1));
    EXPECT_EQ(cef_sim::page_value(m_id, "", "cvpNative"), "object {echo,extra,fail,playerLoad}");
    EXPECT_EQ(cef_sim::page_value(m_id, "", "pageState"), "\"ready\"");
}

TEST_F(Scripts, NativeCodeCallsPageFunctionsAndNewPagesGetFreshContexts) {
    cef_sim::create_script_context(m_id);
    // The page function must exist before the message is sent, since the renderer skips the call
    // when it does not find it.
    cef_sim::define_page_function(m_id, "", "_onSavedServerUrl");
    // The browser answers; the renderer turns the answer into a page call.
    {
        // The lock covers the use of g_browser and ends with this block, before wait_idle, so that
        // the handlers can take it.
        std::lock_guard lock(g_mutex);
        const auto frame = Ref<cef_frame_t>::adopt(g_browser->get_main_frame(g_browser.get()));
        frame->send_process_message(frame.get(), PID_RENDERER,
                                    cef_process_message_create(String("savedServerUrl").get()));
    }
    ASSERT_TRUE(cef_sim::wait_idle());
    // One call with two arguments, recorded as script text: the quoted string and true, as built
    // in the renderer's message callback.
    EXPECT_EQ(cef_sim::page_function_calls(m_id, "", "_onSavedServerUrl"),
              (std::vector<Lines>{{"\"https://media.example/\"", "true"}}));

    // A new page: the old context is released and invalid, the new one starts
    // empty and gets its own bindings.
    cef_sim::assign_page_value(m_id, "", "pageState", 1);
    // A second context for the same frame replaces the first, which triggers on_context_released
    // for the old one.
    cef_sim::create_script_context(m_id);
    ASSERT_TRUE(cef_sim::wait_idle());
    {
        std::lock_guard lock(g_mutex);
        // Asserted rather than expected, because the next line calls through the pointer.
        ASSERT_TRUE(g_released);
        EXPECT_EQ(g_released->is_valid(g_released.get()), 0);
    }
    // pageState was set on the old page, so its absence shows that globals do not carry over. The
    // bindings are there again because on_context_created ran for the new context.
    EXPECT_EQ(cef_sim::page_value(m_id, "", "pageState"), "undefined");
    EXPECT_EQ(cef_sim::page_value(m_id, "", "cvpNative.echo"), "function echo");

    // A closed browser's pages are gone with it.
    {
        std::lock_guard lock(g_mutex);
        const auto host = Ref<cef_browser_host_t>::adopt(g_browser->get_host(g_browser.get()));
        // The 1 forces the close, so no page handler can hold it up.
        host->close_browser(host.get(), 1);
    }
    ASSERT_TRUE(cef_sim::wait_idle());
    // With the page gone there is no result at all, unlike the text "undefined" for a missing
    // value on a live page.
    EXPECT_FALSE(cef_sim::page_value(m_id, "", "cvpNative"));
    EXPECT_FALSE(cef_sim::call_page_function(m_id, "", "cvpNative", "echo", {1}).called);
    // Taken after the last wait, as it is held to the end of the test body; TearDown locks again
    // only after that.
    std::lock_guard lock(g_mutex);
    EXPECT_EQ(g_released->is_valid(g_released.get()), 0);
}

TEST_F(Scripts, TestsBuildPageObjectsAndFunctionsThatAnswerAValue) {
    cef_sim::create_script_context(m_id);
    // The parent object is assigned first, since a dotted path such as document.title needs an
    // existing parent.
    ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", "document", cef_sim::JsObject{}));
    ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", "document.title", std::string("Home")));
    ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", "box", cef_sim::JsObject{}));
    ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", "box.left", 3));
    // The last argument names the page value that the function answers with; document.nothing
    // below is defined without one and answers undefined.
    cef_sim::define_page_function(m_id, "", "document.measure", "box");
    cef_sim::define_page_function(m_id, "", "document.nothing");
    EXPECT_EQ(cef_sim::page_value(m_id, "", "document"), "object {measure,nothing,title}");
    EXPECT_EQ(cef_sim::call_page_function(m_id, "", "document", "measure", {1}).result,
              "object {left}");
    EXPECT_EQ(cef_sim::call_page_function(m_id, "", "document", "nothing", {}).result,
              "undefined");
    // The answer is read at call time.
    ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", "box", 5));
    // The same function answered "object {left}" before box was replaced with 5, so the value is
    // looked up on each call and not stored at definition.
    EXPECT_EQ(cef_sim::call_page_function(m_id, "", "document", "measure", {}).result, "5");
    // Calls are recorded in order with their arguments: the first passed 1, the second passed
    // none.
    EXPECT_EQ(cef_sim::page_function_calls(m_id, "", "document.measure"),
              (std::vector<Lines>{{"1"}, {}}));
}

TEST_F(Scripts, ValuesConvertAndExistOnlyOnTheRendererThread) {
    EXPECT_EQ(cef_v8_value_create_int(1), nullptr);  // the test's own thread
    EXPECT_EQ(cef_v8_context_get_current_context(), nullptr);
    // Filled on the renderer thread and read here only after wait_idle, which is what makes it
    // work without a mutex. It must outlive the task, which holds a reference to it.
    Lines seen;
    cef_post_task(TID_RENDERER, make_task([&seen] {
                      // 3e10 does not fit into 32 bits, so it is not an int and reading it as one
                      // gives the largest int, 2147483647.
                      const auto big = Ref<cef_v8_value_t>::adopt(cef_v8_value_create_double(3e10));
                      // Reading -2.5 as an int cuts towards zero, giving -2 rather than -3.
                      const auto half = Ref<cef_v8_value_t>::adopt(cef_v8_value_create_double(-2.5));
                      // A whole number counts as both int and double, which is why describe tests
                      // for int first.
                      const auto whole = Ref<cef_v8_value_t>::adopt(cef_v8_value_create_int(-4));
                      const auto text = Ref<cef_v8_value_t>::adopt(
                          cef_v8_value_create_string(String("ünï").get()));
                      const auto object =
                          Ref<cef_v8_value_t>::adopt(cef_v8_value_create_object(nullptr, nullptr));
                      seen.push_back(fmt::format(
                          "big int={} double={} value={}", big->is_int(big.get()),
                          big->is_double(big.get()), big->get_int_value(big.get())));
                      seen.push_back(fmt::format("half int={} value={}", half->is_int(half.get()),
                                                 half->get_int_value(half.get())));
                      seen.push_back(fmt::format("whole int={} double={}", whole->is_int(whole.get()),
                                                 whole->is_double(whole.get())));
                      seen.push_back(cef_cpp::take_utf8(text->get_string_value(text.get())));
                      // is_same consumes its argument's reference, so object is shared and the
                      // fresh values are passed without a release. Objects compare by identity, so
                      // two empty ones differ, while two separate strings with equal text are the
                      // same. The missing key gives undefined, which describe calls "other".
                      seen.push_back(fmt::format(
                          "same object={} other={} text={} missing={}",
                          object->is_same(object.get(), object.share()),
                          object->is_same(object.get(), cef_v8_value_create_object(nullptr, nullptr)),
                          text->is_same(text.get(), cef_v8_value_create_string(String("ünï").get())),
                          describe(Ref<cef_v8_value_t>::adopt(object->get_value_bykey(
                                                                  object.get(), String("x").get()))
                                       .get())));
                  }));
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(seen, (Lines{"big int=0 double=1 value=2147483647", "half int=0 value=-2",
                           "whole int=1 double=1", "ünï",
                           "same object=1 other=0 text=1 missing=other"}));
}

}  // namespace
}  // namespace cef_test
