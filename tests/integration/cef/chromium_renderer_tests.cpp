// The program's render-process handler on the chromium engine, in real
// pages: its objects exist before a page's first script and calls of its
// functions reach the program; its replies become page calls; the focused
// <select> is described from the real DOM; sub-frames get nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

#include "crv_cef/app.h"
#include "crv_cef/layer_description.h"
#include "crv_cef/resource/scheme_handler.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_resource_handler_capi.h"
#include "include/capi/cef_scheme_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/integration/cef/chromium_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace cef_engine_test {
namespace {

// The program's files for this test's browsers. The program serves them only
// to its own overlay and about layers, and these browsers are no layers.
class ProgramFiles : public cef_cpp::RefCounted<cef_scheme_handler_factory_t> {
public:
    // The callback owns the references to browser, frame and request that it is given. On a miss
    // it releases all three itself and returns null. On a hit it passes the same three on to the
    // inner factory's create, so releasing them here as well would drop them twice.
    ProgramFiles() {
        api.create = [](cef_scheme_handler_factory_t*, cef_browser_t* browser, cef_frame_t* frame,
                        const cef_string_t* scheme,
                        cef_request_t* request) CEF_CALLBACK -> cef_resource_handler_t* {
            const std::string url = cef_cpp::take_utf8(request->get_url(request));
            const auto response = crv::cef::resolve_resource(url);
            if (!response) {
                cef_cpp::release(browser);
                cef_cpp::release(frame);
                cef_cpp::release(request);
                return nullptr;
            }
            // Each request gets its own factory, since a factory is made for one body and one mime
            // type. The Ref keeps it alive through the create call and drops it on return, after
            // the handler has been made.
            const auto file = cef_cpp::Ref<cef_scheme_handler_factory_t>::adopt(
                make_factory(*response->body, std::string(response->mime_type)));
            return file->create(file.get(), browser, frame, scheme, request);
        };
    }
};

// Lets a test run a C++ callable on an engine thread through cef_post_task.
class RendererTask : public cef_cpp::RefCounted<cef_task_t> {
public:
    explicit RendererTask(std::function<void()> work) : m_work(std::move(work)) {
        // A C function pointer can't hold captures, so the lambda finds its object again from the
        // struct pointer it is called with and runs the callable stored there.
        api.execute = [](cef_task_t* s) CEF_CALLBACK { cef_cpp::self<RendererTask>(s)->m_work(); };
    }

private:
    std::function<void()> m_work;
};

// Runs the program's own app in the engine and watches pages from outside. Tests open a browser,
// push scripts or messages into its main frame, then wait on m_recorder for console lines or for
// messages that reached the browser process. Both kinds of line are matched as text with a '|'
// after the content.
class ProgramPages : public ChromiumEngine {
protected:
    // The reset comes first, so the app is made against a platform without state from an earlier
    // test.
    cef_app_t* make_app() override {
        crv::testing::FakePlatform::reset();
        return crv::cef::make_app();
    }

    // Opens `url` in a browser the program describes with `description`.
    void open_layer(const std::string& url, const crv::cef::LayerDescription& description) {
        // Registered for the host, so it comes before the program's own.
        ASSERT_EQ(cef_register_scheme_handler_factory(cef_cpp::String("app").get(),
                                                      cef_cpp::String("resources").get(),
                                                      &cef_cpp::make<ProgramFiles>()->api),
                  1);
        // Reached only when the registration succeeded, as ASSERT_EQ returns from this helper on
        // failure. The description travels as the browser's extra dictionary; a plain open()
        // without one is how a test gets an undescribed browser.
        open(url, 320, 200, 1.0F, crv::cef::to_dictionary(description));
    }

    // Sends `name` from the browser process to the main frame's page.
    void send_to_page(const std::string& name,
                      const std::function<void(cef_list_value_t*)>& fill = {}) {
        // This reference is given away by send_process_message below, so the message must not be
        // used or released after that call.
        cef_process_message_t* message = cef_process_message_create(cef_cpp::String(name).get());
        // Without `fill` the message goes out with no arguments at all, which some tests rely on.
        // The inner scope drops the argument list before the message is sent.
        if (fill) {
            const auto args =
                cef_cpp::Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            fill(args.get());
        }
        auto frame = main_frame();
        frame->send_process_message(frame.get(), PID_RENDERER, message);
    }

    // Only queues the script and returns, so its effect must be awaited with logs() or receives()
    // before a test builds on it.
    void run(const std::string& script) {
        auto frame = main_frame();
        frame->execute_java_script(frame.get(), cef_cpp::String(script).get(), nullptr, 0);
    }

    // True once `count` console lines start with `prefix`.
    ::testing::AssertionResult logs(const std::string& prefix, std::size_t count = 1) {
        // Counts over everything logged so far, not just new lines. After a reload a test
        // therefore asks for 2, the first load's line included. Ending the prefix with '|' pins
        // the whole text while leaving what follows the bar open.
        const auto matching = [prefix](const Seen& seen) {
            return static_cast<std::size_t>(std::count_if(
                seen.console.begin(), seen.console.end(),
                [&](const std::string& line) { return line.starts_with(prefix); }));
        };
        if (m_recorder->wait([&](const Seen& seen) { return matching(seen) >= count; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "console: " << ::testing::PrintToString(m_recorder->seen().console);
    }

    ::testing::AssertionResult receives(const std::string& line, std::size_t count = 1) {
        // Unlike logs(), this compares whole lines, so the URL after the bar must match too. More
        // than `count` matches also pass; a test that forbids extra messages must check the size
        // itself.
        if (m_recorder->wait([&](const Seen& seen) {
                return static_cast<std::size_t>(
                           std::count(seen.messages.begin(), seen.messages.end(), line)) >= count;
            })) {
            return ::testing::AssertionSuccess();
        }
        // One snapshot serves both lists, so the failure text shows messages and console as they
        // were at the same moment.
        const Seen seen = m_recorder->seen();
        return ::testing::AssertionFailure() << "messages: " << ::testing::PrintToString(seen.messages)
                                             << " console: " << ::testing::PrintToString(seen.console);
    }

    // Leaves every other field of the description at its default.
    static crv::cef::LayerDescription functions_only(std::vector<std::string> names) {
        crv::cef::LayerDescription description;
        description.functions = std::move(names);
        return description;
    }

    // The pages read their settings from the test's own configuration.
    crv::testing::TempDir m_home;
    // Must stay below m_home: its initializer reads that path, and members are destroyed in
    // reverse order, so the variable is restored before the directory object goes.
    crv::testing::ScopedEnv m_config_home{"XDG_CONFIG_HOME", m_home.path()};
};

// The page's first inline script: what it sees of the program's objects,
// a call with arguments of every kind, and writes the objects refuse.
constexpr const char* kBindingsPage = R"(<!doctype html><html><body><script>
console.log('first', typeof cvpNative, typeof cvpNative.saveServerUrl, cvpNative.saveServerUrl.name);
cvpNative.saveServerUrl('caf\u00e9', 7, 2.5, true, -3, 'last');
window.cvpNative = null;
cvpNative.saveServerUrl = null;
console.log('kept', typeof cvpNative, typeof cvpNative.saveServerUrl);
console.log('hidden', Object.getOwnPropertyNames(window).filter(function (n) {
    return n.indexOf('_b') === 0; }).length);
</script>
<iframe srcdoc="<script>parent.console.log('frame', typeof cvpNative,
    Object.getOwnPropertyNames(window).filter(function (n) { return n.indexOf('_b') === 0; }).length)</script>">
</iframe></body></html>)";

// In the expected message each value carries its type: s for strings, i for integers, d for
// doubles, b for booleans. So 7 arrives as i7, 2.5 as d2.5 and true as b1. The page's URL follows
// as an extra last argument, and the frame's URL stands after the bar.
TEST_F(ProgramPages, TheFirstInlineScriptFindsTheBindingsAndItsCallsReachTheProgram) {
    const std::string url =
        serve_pages({{"/bindings", kBindingsPage}}) + "/bindings";
    open_layer(url, functions_only({"saveServerUrl", "navigateMain"}));
    EXPECT_TRUE(logs("first object function saveServerUrl|"));
    // The program's handler ran inside the page's context on the renderer
    // thread (nothing is sent from anywhere else) with the page's values.
    EXPECT_TRUE(receives("saveServerUrl [s\"caf\u00e9\" i7 d2.5 b1 i-3 s\"last\" s\"" + url + "\"]|" + url));
    // The page's script isn't strict, so a refused write throws nothing and the script runs on to
    // this line, where both types are unchanged.
    EXPECT_TRUE(logs("kept object function|"));
    EXPECT_TRUE(logs("hidden 0|"));
    // A srcdoc frame shares its parent's origin, so its script can log through parent.console even
    // though it has no objects of its own.
    EXPECT_TRUE(logs("frame undefined 0|"));
}

// The console count grows with each document: 1 for the first load, 2 after the reload, 3 after
// /two. Messages are counted per URL, so /one reaches 2 while /two needs just 1.
TEST_F(ProgramPages, EveryNewDocumentGetsTheBindingsAgain) {
    const std::string server = serve_pages({{"/one", kBindingsPage}, {"/two", kBindingsPage}});
    open_layer(server + "/one", functions_only({"saveServerUrl"}));
    // Waits for the first page's call before reloading, so the later count of 2 can only be met by
    // a call from the reloaded document.
    ASSERT_TRUE(receives("saveServerUrl [s\"caf\u00e9\" i7 d2.5 b1 i-3 s\"last\" s\"" + server + "/one\"]|" + server + "/one"));
    run("location.reload()");
    EXPECT_TRUE(logs("first object function saveServerUrl|", 2));
    EXPECT_TRUE(receives("saveServerUrl [s\"caf\u00e9\" i7 d2.5 b1 i-3 s\"last\" s\"" + server + "/one\"]|" + server + "/one", 2));
    auto frame = main_frame();
    frame->load_url(frame.get(), cef_cpp::String(server + "/two").get());
    EXPECT_TRUE(logs("first object function saveServerUrl|", 3));
    EXPECT_TRUE(receives("saveServerUrl [s\"caf\u00e9\" i7 d2.5 b1 i-3 s\"last\" s\"" + server + "/two\"]|" + server + "/two"));
}

TEST_F(ProgramPages, APageOfABrowserWithoutADescriptionGetsNothing) {
    const std::string url = serve_pages({{"/", "<script>console.log('plain', typeof cvpNative, "
                                               "typeof _onSavedServerUrl)</script>"}}) +
                            "/";
    // No dictionary is passed here, which is the whole difference from open_layer. The page uses
    // typeof because it yields "undefined" for a missing name instead of throwing.
    open(url);
    EXPECT_TRUE(logs("plain undefined undefined|"));
}

// Each receiver logs its arguments as a JSON array, so their number, order and types are all
// visible: the boolean shows as true, not 1. 'ready' comes last, once both receivers are in place.
constexpr const char* kReceiverPage = R"(<!doctype html><html><body><script>
function note(name) {
    return function () { console.log(name, JSON.stringify([].slice.call(arguments))); };
}
window._onSavedServerUrl = note('saved');
window._onServerConnectivityResult = note('result');
console.log('ready');
</script></body></html>)";

TEST_F(ProgramPages, RepliesFromTheBrowserProcessBecomeCallsOfPageFunctions) {
    struct Case {
        std::string name;
        std::function<void(cef_list_value_t*)> fill;
        std::string logged;
    };
    // The expected texts differ from one another right after the opening quote, so a line left by
    // an earlier case can't satisfy a later one.
    const std::vector<Case> cases{
        {"savedServerUrl",
         [](cef_list_value_t* args) {
             args->set_string(args, 0, cef_cpp::String("http://host:8096/\u00e9").get());
         },
         "saved [\"http://host:8096/\u00e9\"]|"},
        {"serverConnectivityResult",
         [](cef_list_value_t* args) {
             args->set_string(args, 0, cef_cpp::String("typed").get());
             args->set_bool(args, 1, 1);
             args->set_string(args, 2, cef_cpp::String("http://resolved/").get());
         },
         "result [\"typed\",true,\"http://resolved/\"]|"},
        // A reply without arguments still calls, with empty values.
        {"savedServerUrl", {}, "saved [\"\"]|"},
    };
    open_layer(serve_pages({{"/", kReceiverPage}}) + "/", functions_only({"getSavedServerUrl"}));
    // A reply sent before this point could reach the page before its receivers are defined.
    ASSERT_TRUE(logs("ready|"));
    for (const Case& c : cases) {
        send_to_page(c.name, c.fill);
        EXPECT_TRUE(logs(c.logged)) << c.name;
    }
}

// A page that calls the program and at once leaves for `to`, and the page
// it leaves for, which calls too.
constexpr const char* kLeavingPage = R"(<!doctype html><html><body><script>
function leave(to) {
    cvpNative.saveServerUrl('leaving');
    location.href = to;
}
console.log('ready');
</script></body></html>)";
constexpr const char* kArrivalPage = R"(<!doctype html><html><body><script>
cvpNative.saveServerUrl('arrived');
console.log('arrived');
</script></body></html>)";

TEST_F(ProgramPages, ACallIsStampedWithThePageThatMadeItNotThePageTheFrameShowsByThen) {
    const std::string server = serve_pages({{"/leaving", kLeavingPage}, {"/arrival", kArrivalPage}});
    const std::string leaving = server + "/leaving";
    // The same server under another name is another origin.
    std::string arrival = server + "/arrival";
    arrival.replace(arrival.find("127.0.0.1"), 9, "localhost");
    open_layer(leaving, functions_only({"saveServerUrl"}));
    ASSERT_TRUE(logs("ready|"));

    // The renderer thread is held while the page calls and the next page
    // commits, so the call is handled once the frame shows the next page.
    std::promise<void> release;
    // The task and the test share a promise, which works because the renderer thread runs in this
    // process. The future is shared because std::function needs a copyable callable and a plain
    // std::future can only be moved.
    ASSERT_EQ(cef_post_task(TID_RENDERER,
                            &cef_cpp::make<RendererTask>([held = release.get_future().share()] {
                                 held.wait();
                             })->api),
              1);
    run("leave('" + arrival + "')");
    const bool arrived = m_recorder->wait([&](const Seen& seen) {
        return std::find(seen.load_starts.begin(), seen.load_starts.end(), arrival + "|page") !=
               seen.load_starts.end();
    });
    // Released before the result is asserted, so the renderer thread is let go even when the next
    // page never arrived.
    release.set_value();
    ASSERT_TRUE(arrived) << ::testing::PrintToString(m_recorder->seen().load_starts);

    // The two URLs differ on purpose: the last argument names the page that made the call, the
    // part after the bar the page the frame shows when the message is recorded.
    EXPECT_TRUE(receives("saveServerUrl [s\"leaving\" s\"" + leaving + "\"]|" + arrival));
    // The next page's own call carries its own URL.
    EXPECT_TRUE(receives("saveServerUrl [s\"arrived\" s\"" + arrival + "\"]|" + arrival));
    // receives() tolerates extras, so the size shows that each page's call came through exactly
    // once.
    EXPECT_EQ(m_recorder->seen().messages.size(), 2U)
        << ::testing::PrintToString(m_recorder->seen().messages);
}

// The fixed position and height make the geometry predictable: the left edge is at 30 and the
// bottom edge at 40 + 20 = 60.
constexpr const char* kSelectPage = R"(<!doctype html><html><body style="margin:0">
<select id="choice" style="position:absolute;left:30px;top:40px;height:20px">
<option>One</option><option disabled>Two</option>
<optgroup label="off" disabled><option>Three</option></optgroup>
<optgroup label="on"><option selected>Four</option></optgroup>
</select><script>choice.focus(); console.log('focused', document.activeElement.id);</script>
</body></html>)";

TEST_F(ProgramPages, TheFocusedSelectIsDescribedFromTheRealPage) {
    const std::string url = serve_pages({{"/", kSelectPage}}) + "/";
    open_layer(url, functions_only({"getSavedServerUrl"}));
    ASSERT_TRUE(logs("focused choice|"));
    send_to_page("getPopupOptions");
    // All four labels are listed, but only 0 and 3 are selectable: Two is disabled itself and
    // Three through its group. The selected index is 3, for Four, and 30 and 60 are the left and
    // bottom edges.
    EXPECT_TRUE(receives(
        "popupOptions [[s\"One\" s\"Two\" s\"Three\" s\"Four\"] i3 [i0 i3] i30 i60 i1 s\"" + url + "\"]|" + url));
    // With nothing focused, the request is still answered: no labels, selected index -1 and zeros
    // for the rest.
    run("choice.blur()");
    send_to_page("getPopupOptions");
    EXPECT_TRUE(receives("popupOptions [[] i-1 [] i0 i0 i0 s\"" + url + "\"]|" + url));
}

// Plays the browser process by hand for the real overlay page: each message the page sends is
// awaited, then answered, until it saves a server and navigates to it.
TEST_F(ProgramPages, TheOverlayAsksForTheSavedServerAndChecksATypedAddress) {
    open_layer("app://resources/overlay.html",
               crv::cef::build_layer_description(crv::cef::LayerKind::Overlay, {}));
    ASSERT_TRUE(receives("getSavedServerUrl [s\"app://resources/overlay.html\"]|app://resources/overlay.html"));
    // Sent without arguments, so the page is called with an empty string and reports that it has
    // no saved server.
    send_to_page("savedServerUrl");
    ASSERT_TRUE(logs("Auto-connect: savedServer = null|"));
    // Setting value from a script fires no input event, so one is dispatched by hand.
    // requestSubmit runs the form's submit handlers, which submit() would skip.
    run("address.value = 'http://127.0.0.1:9/'; address.dispatchEvent(new Event('input'));"
        "document.getElementById('connect-form').requestSubmit();");
    ASSERT_TRUE(receives("checkServerConnectivity [s\"http://127.0.0.1:9/\" s\"app://resources/overlay.html\"]|app://resources/overlay.html"));
    // The reply repeats the typed address with its trailing slash and gives the resolved one
    // without it, so the messages awaited next show that the page goes on with the resolved
    // address.
    send_to_page("serverConnectivityResult", [](cef_list_value_t* args) {
        args->set_string(args, 0, cef_cpp::String("http://127.0.0.1:9/").get());
        args->set_bool(args, 1, 1);
        args->set_string(args, 2, cef_cpp::String("http://127.0.0.1:9").get());
    });
    EXPECT_TRUE(receives("saveServerUrl [s\"http://127.0.0.1:9\" s\"app://resources/overlay.html\"]|app://resources/overlay.html"));
    EXPECT_TRUE(receives("navigateMain [s\"http://127.0.0.1:9\" s\"app://resources/overlay.html\"]|app://resources/overlay.html"));
}

}  // namespace
}  // namespace cef_engine_test
