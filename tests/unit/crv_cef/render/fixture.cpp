/*
 * Runs the render-process tests against a simulated CEF runtime, with a test client standing on
 * the browser-process side. Each created browser gets a Client whose callbacks store the browser
 * handle and journal incoming messages in one shared BrowserSide, which the test reads afterwards.
 * The runtime must be started before browsers are made, and stored handles must be dropped before
 * it is shut down. Actions that run asynchronously are followed by a wait for idle, so a test can
 * check results as soon as the helper returns.
 */
#include "tests/unit/crv_cef/render/fixture.h"

#include <filesystem>

#include "crv_cef/app.h"
#include "crv_cef/render/arguments.h"
#include "crv_cef/settings.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/fake_platform.h"
#include "tests/support/list_text.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// A template because the type it is used with, RenderTest::BrowserSide, is private and cannot be
// named here; the member function that creates the client supplies it.
template <typename Side>
class LifeSpan : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    explicit LifeSpan(std::shared_ptr<Side> side) : m_side(std::move(side)) {
        api.on_after_created = [](cef_life_span_handler_t* s, cef_browser_t* browser) CEF_CALLBACK {
            // CEF passes a reference with each object argument. Adopting it releases it at the end
            // of the callback, while the copy in the map keeps its own.
            const auto owned = Ref<cef_browser_t>::adopt(browser);
            Side& held = *cef_cpp::self<LifeSpan>(s)->m_side;
            std::lock_guard lock(held.mutex);
            held.browsers[browser->get_identifier(browser)] = owned;
        };
    }

private:
    // Shared ownership keeps the journals and the map alive for as long as CEF holds the handler.
    const std::shared_ptr<Side> m_side;  // immutable pointer
};

// Notes what reaches the browser process and keeps the browser handles.
template <typename Side>
class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    explicit Client(std::shared_ptr<Side> side)
        : m_side(side),
          m_life_span(Ref<cef_life_span_handler_t>::adopt(&cef_cpp::make<LifeSpan<Side>>(side)->api)) {
        api.get_life_span_handler = [](cef_client_t* s) CEF_CALLBACK {
            // CEF releases the handler it gets from each call, so every call must hand out a new
            // reference and keep the member's own.
            return cef_cpp::self<Client>(s)->m_life_span.share();
        };
        api.on_process_message_received = [](cef_client_t* s, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_process_id_t,
                                             cef_process_message_t* message) CEF_CALLBACK {
            // Neither object is used, but each came with a reference that has to be given back.
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            const auto owned = Ref<cef_process_message_t>::adopt(message);
            const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
            // The render side adds the sender's URL to the arguments. It is split off here, so
            // tests compare the plain arguments and look at URLs separately.
            const SentArguments sent = split_sender_url(args.get());
            Side& side = *cef_cpp::self<Client>(s)->m_side;
            side.received.add(cef_cpp::take_utf8(message->get_name(message)) + " " +
                              testing::describe_list(sent.arguments.get()));
            // One line goes into each journal per message, so the same index in both refers to the
            // same message.
            side.senders.add(sent.sender_url);
            return 1;
        };
    }

private:
    const std::shared_ptr<Side> m_side;              // immutable pointer
    const Ref<cef_life_span_handler_t> m_life_span;  // immutable
};

class Task : public cef_cpp::RefCounted<cef_task_t> {
public:
    explicit Task(std::function<void()> work) : m_work(std::move(work)) {
        // The lambda captures nothing, as a C function pointer requires; the work is reached
        // through the task object itself.
        api.execute = [](cef_task_t* s) CEF_CALLBACK { cef_cpp::self<Task>(s)->m_work(); };
    }

private:
    const std::function<void()> m_work;  // immutable
};

}  // namespace

void RenderTest::on_renderer(std::function<void()> work) {
    ASSERT_EQ(cef_post_task(TID_RENDERER, &cef_cpp::make<Task>(std::move(work))->api), 1);
    settle();
}

void RenderTest::SetUp() { start_runtime(); }

void RenderTest::TearDown() { stop_runtime(); }

void RenderTest::start_runtime() {
    // The fake platform is reset before the application handler is made, so calls and answers from
    // an earlier run do not carry over.
    testing::FakePlatform::reset();
    CefSettingsInputs inputs;
    inputs.root_cache_path = ::testing::TempDir();
    const CefSettings settings(inputs);
    ASSERT_EQ(cef_initialize(nullptr, &settings.value(), make_app(), nullptr), 1);
    // Set only after initialisation succeeded; a failed assert returns before this, and
    // stop_runtime() then skips the shutdown.
    m_running = true;
    settle();
}

void RenderTest::stop_runtime() {
    // The flag makes a second call harmless: a test may stop the runtime itself and TearDown()
    // still runs.
    if (m_running) {
        {
            // CEF wants its objects released before shutdown, so the stored handles go first. The
            // block ends the lock before cef_shutdown(), so a late callback could not block on it.
            std::lock_guard lock(m_side->mutex);
            m_side->browsers.clear();
        }
        cef_shutdown();
        m_running = false;
    }
}

int RenderTest::create_browser(cef_dictionary_value_t* extra_info, const std::string& url) {
    cef_window_info_t window{};
    window.size = sizeof(window);
    window.windowless_rendering_enabled = 1;
    // Creation is asynchronous and returns no id, so the new browser is found by comparing the id
    // list before and after. If the list did not grow, the result is 0. EXPECT is used because
    // ASSERT cannot return from a function with a value.
    const std::size_t before = cef_sim::browser_ids().size();
    EXPECT_EQ(cef_browser_host_create_browser(&window, &cef_cpp::make<Client<BrowserSide>>(m_side)->api,
                                              cef_cpp::String(url).get(), nullptr, extra_info,
                                              nullptr),
              1);
    EXPECT_TRUE(cef_sim::wait_idle());
    const std::vector<int> ids = cef_sim::browser_ids();
    return ids.size() > before ? ids.back() : 0;
}

int RenderTest::open_browser(const LayerDescription& description, const std::string& url) {
    return create_browser(to_dictionary(description), url);
}

int RenderTest::open_browser_without_record() { return create_browser(nullptr, kPageUrl); }

void RenderTest::new_page(int id, const std::string& frame) {
    cef_sim::create_script_context(id, frame);
    settle();
}

std::vector<std::string> RenderTest::scripts(int id) {
    const auto record = cef_sim::browser(id);
    // An unknown id gives an empty list, the same as a page that ran nothing.
    return record ? record->scripts : std::vector<std::string>{};
}

void RenderTest::send_to_page(int id, const std::string& name,
                              const std::function<void(cef_list_value_t*)>& fill) {
    Ref<cef_browser_t> browser;
    {
        std::lock_guard lock(m_side->mutex);
        // Copied out under the lock and used after it. An id that was never created yields an
        // empty handle, which the assert below stops.
        browser = m_side->browsers[id];
    }
    ASSERT_TRUE(browser);
    cef_process_message_t* message = cef_process_message_create(cef_cpp::String(name).get());
    if (fill) {
        // The list belongs to the message, so what `fill` sets travels with it. The block gives up
        // this reference before sending, which invalidates the message for the sender.
        const auto args = Ref<cef_list_value_t>::adopt(message->get_argument_list(message));
        fill(args.get());
    }
    const auto frame = Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
    frame->send_process_message(frame.get(), PID_RENDERER, message);
    settle();
}

void RenderTest::write_user_settings(const std::string& json) const {
    // The fixture points XDG_CONFIG_HOME at m_home, so this directory is the per-user one and must
    // exist before the file is written.
    std::filesystem::create_directories(m_home.file("velinor-desktop"));
    m_home.write("velinor-desktop/settings.json", json);
}

}  // namespace crv::cef
