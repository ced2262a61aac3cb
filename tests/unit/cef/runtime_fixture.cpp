/*
 * Supplies the CEF objects that the runtime tests hand to the runtime, and starts and stops that
 * runtime around each RuntimeTest. The runtime asks the App for its two process handlers, whose
 * callbacks append lines to the single journal behind g_journal. SetUp therefore creates the
 * journal before it initializes the runtime, and TearDown deletes it only after shutdown.
 * Callbacks that need their C++ object get it back through cef_cpp::self, because a C function
 * pointer cannot carry captures.
 */
#include "tests/unit/cef/runtime_fixture.h"

#include <fmt/format.h>

namespace cef_test {

namespace {

class Task : public cef_cpp::RefCounted<cef_task_t> {
public:
    Task(std::function<void()> work, std::atomic<int>* released)
        : m_work(std::move(work)), m_released(released) {
        api.execute = [](cef_task_t* s) CEF_CALLBACK { cef_cpp::self<Task>(s)->m_work(); };
    }
    // Runs when the last reference is dropped, so the counter shows a release whether or not
    // execute was ever called. That is how the tests see that a refused or still queued task was
    // let go.
    ~Task() {
        if (m_released != nullptr) {
            m_released->fetch_add(1);
        }
    }

private:
    std::function<void()> m_work;
    // Borrowed from the test and must outlive the task; null when the test doesn't count releases.
    std::atomic<int>* m_released;
};

class BrowserProcessHandler : public cef_cpp::RefCounted<cef_browser_process_handler_t> {
public:
    BrowserProcessHandler() {
        api.on_context_initialized = [](cef_browser_process_handler_t*) CEF_CALLBACK {
            journal().add(fmt::format("context_initialized ui={}", cef_currently_on(TID_UI)));
        };
        api.on_schedule_message_pump_work = [](cef_browser_process_handler_t*,
                                               int64_t delay) CEF_CALLBACK {
            journal().add(fmt::format("pump_work({})", delay));
        };
    }
};

class RenderProcessHandler : public cef_cpp::RefCounted<cef_render_process_handler_t> {
public:
    RenderProcessHandler() {
        api.on_browser_created = [](cef_render_process_handler_t*, cef_browser_t* browser,
                                    cef_dictionary_value_t* extra) CEF_CALLBACK {
            // CEF hands a callback its own reference to each counted argument. Adopting them here
            // drops both when the lambda ends, while the raw browser pointer stays usable until
            // then.
            auto owned_browser = cef_cpp::Ref<cef_browser_t>::adopt(browser);
            auto owned_extra = cef_cpp::Ref<cef_dictionary_value_t>::adopt(extra);
            std::string kind = "none";
            // The dictionary may be null, and the line then says kind=none.
            if (owned_extra) {
                kind = cef_cpp::take_utf8(
                    owned_extra->get_string(owned_extra.get(), cef_cpp::String("kind").get()));
            }
            journal().add(fmt::format("renderer created {} kind={} renderer={} host={}",
                                      browser->get_identifier(browser),
                                      kind, cef_currently_on(TID_RENDERER),
                                      cef_cpp::Ref<cef_browser_host_t>::adopt(browser->get_host(browser)) ? "yes" : "none"));
        };
        api.on_browser_destroyed = [](cef_render_process_handler_t*,
                                      cef_browser_t* browser) CEF_CALLBACK {
            // The identifier has to be read before the release below, which may drop the last
            // reference.
            journal().add(fmt::format("renderer destroyed {}", browser->get_identifier(browser)));
            cef_cpp::release(browser);
        };
        api.on_process_message_received = [](cef_render_process_handler_t*,
                                             cef_browser_t* browser, cef_frame_t* frame,
                                             cef_process_id_t source,
                                             cef_process_message_t* message) CEF_CALLBACK {
            // The name is copied out first because it is still needed for the return value, after
            // the message has been released.
            const std::string name = cef_cpp::take_utf8(message->get_name(message));
            journal().add(fmt::format("renderer got {} from {}", name, static_cast<int>(source)));
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(message);
            return name.starts_with("handled") ? 1 : 0;
        };
    }
};

class App : public cef_cpp::RefCounted<cef_app_t> {
public:
    App() {
        api.on_before_command_line_processing = [](cef_app_t*, const cef_string_t* type,
                                                   cef_command_line_t* command_line) CEF_CALLBACK {
            const std::string process = cef_cpp::to_utf8(type);
            command_line->append_switch(command_line, cef_cpp::String("common").get());
            // An empty process type means the browser process, so this switch reaches only that
            // one and a renderer's command line lacks it.
            if (process.empty()) {
                command_line->append_switch_with_value(
                    command_line, cef_cpp::String("browser-only").get(), cef_cpp::String("1").get());
            }
            command_line->append_switch_with_value(command_line, cef_cpp::String("empty").get(),
                                                   cef_cpp::String("").get());
            cef_cpp::release(command_line);
        };
        api.on_register_custom_schemes = [](cef_app_t*,
                                            cef_scheme_registrar_t* registrar) CEF_CALLBACK {
            // The registrar is a scoped object in CEF, not a reference counted one, so it isn't
            // released as the command line above is.
            registrar->add_custom_scheme(registrar, cef_cpp::String("app").get(), 83);
        };
        api.get_browser_process_handler = [](cef_app_t* s) CEF_CALLBACK {
            // The caller owns the reference it gets back, so the member is shared and the App
            // keeps its own for later calls.
            return cef_cpp::self<App>(s)->m_browser.share();
        };
        api.get_render_process_handler = [](cef_app_t* s) CEF_CALLBACK {
            return cef_cpp::self<App>(s)->m_render.share();
        };
    }

private:
    // Both handlers are made once with the App. Adopting takes over the first reference that make
    // returns, so the App's share ends when the App is destroyed.
    cef_cpp::Ref<cef_browser_process_handler_t> m_browser =
        cef_cpp::Ref<cef_browser_process_handler_t>::adopt(
            &cef_cpp::make<BrowserProcessHandler>()->api);
    cef_cpp::Ref<cef_render_process_handler_t> m_render =
        cef_cpp::Ref<cef_render_process_handler_t>::adopt(
            &cef_cpp::make<RenderProcessHandler>()->api);
};

Journal* g_journal = nullptr;

}  // namespace

// May only be called between SetUp and TearDown of a RuntimeTest; g_journal is null at other
// times.
Journal& journal() { return *g_journal; }

cef_app_t* make_recording_app() { return &cef_cpp::make<App>()->api; }

// The returned pointer carries one reference, which passes to whoever receives it. cef_post_task
// uses it up even when it returns 0, so callers don't release the task themselves.
cef_task_t* make_task(std::function<void()> work, std::atomic<int>* released) {
    return &cef_cpp::make<Task>(std::move(work), released)->api;
}

cef_settings_t RuntimeTest::settings() {
    cef_settings_t s{};
    // The runtime checks this size and refuses to start when it is too small.
    s.size = sizeof(s);
    // Gives the UI thread its own loop, so the test's thread is not the UI thread. Initialization
    // is refused without it.
    s.multi_threaded_message_loop = 1;
    s.windowless_rendering_enabled = 1;
    return s;
}

void RuntimeTest::SetUp() {
    g_journal = new Journal();
    const cef_settings_t s = settings();
    ASSERT_EQ(cef_initialize(nullptr, &s, make_recording_app(), nullptr), 1);
    // The context callback runs on the UI thread, so waiting here puts its line in the journal
    // before the test body reads it.
    ASSERT_TRUE(cef_sim::wait_idle());
}

void RuntimeTest::TearDown() {
    // Must come before the delete, since runtime threads can write to the journal until shutdown
    // is done. A test may already have shut the runtime down itself.
    cef_shutdown();
    delete g_journal;
    g_journal = nullptr;
}

}  // namespace cef_test
