/*
 * Starts CEF with the chromium engine for each test, opens a windowless browser, and takes it all
 * down again in a fixed order. open creates the Recorder and hands it to the browser's client; the
 * other helpers then wait on what that Recorder has seen or reach the browser through it. Pages
 * come from serve or serve_app, which must be called before open so that the first request finds
 * an answer.
 */
#include "tests/integration/cef/chromium_fixture.h"

#include <stdlib.h>

#include <thread>

#include "cef/src/chromium/engine.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_scheme_capi.h"
#include "include/capi/cef_values_capi.h"
#include "include/internal/cef_string.h"

namespace cef_engine_test {

namespace fs = std::filesystem;

namespace {

// CEF takes custom schemes only while it starts, so this has to be passed to cef_initialize; the
// factory that answers the scheme can follow later.
class SchemeApp : public cef_cpp::RefCounted<cef_app_t> {
public:
    SchemeApp() {
        api.on_register_custom_schemes = [](cef_app_t*,
                                            cef_scheme_registrar_t* registrar) CEF_CALLBACK {
            registrar->add_custom_scheme(registrar, cef_cpp::String("app").get(), 83);
        };
    }
};

}  // namespace

// Compares byte by byte, alpha included: 0x7F800000 is near 0x80800000, since the top bytes differ
// by 1. The bytes are made int first, because an unsigned difference would wrap instead of going
// negative.
bool near(std::uint32_t got, std::uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(got >> shift & 0xFF);
        const int b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return false;
        }
    }
    return true;
}

// `style` goes into the html rule, at full height and without a body margin, so a background fills
// the view and its centre pixel shows the colour.
std::string page(const std::string& style, const std::string& script) {
    return "<!doctype html><html><head><style>body{margin:0}html{height:100%;" + style +
           "}</style></head><body><script>" + script + "</script></body></html>";
}

cef_app_t* ChromiumEngine::make_app() { return &cef_cpp::make<SchemeApp>()->api; }

void ChromiumEngine::SetUp() {
    cef_settings_t settings{};
    settings.size = sizeof(settings);
    settings.multi_threaded_message_loop = 1;
    settings.windowless_rendering_enabled = 1;
    const std::string root = m_root.string();
    // The conversion allocates the UTF-16 buffer. It is cleared before the assertions, since a
    // failing ASSERT returns from SetUp at once.
    cef_string_utf8_to_utf16(root.data(), root.size(), &settings.root_cache_path);
    const int started = cef_initialize(nullptr, &settings, make_app(), nullptr);
    cef_string_utf16_clear(&settings.root_cache_path);
    ASSERT_EQ(started, 1);
    ASSERT_TRUE(cef_runtime::chromium::engine_active());
}

// The order matters: the browser must report itself closed before CEF shuts down, and the Recorder
// must outlive it because the client holds a plain pointer to it. A test that opened no browser
// skips the first step.
void ChromiumEngine::TearDown() {
    if (m_recorder) {
        if (m_recorder->seen().browser) {
            auto closing = host();
            closing->close_browser(closing.get(), 1);
            EXPECT_TRUE(m_recorder->wait([](const Seen& seen) { return seen.closed; }));
        }
    }
    cef_shutdown();
    // After Chromium is gone, so that none of its connections is left open.
    m_server.reset();
    // Chromium's helper processes may still be writing to the profile
    // for a moment after the browser process ended.
    std::error_code ignored;
    // Retries for up to 100 times 50 ms, about five seconds; remove_all reports failure as -1
    // converted to its unsigned type.
    for (int i = 0; i < 100 && fs::exists(m_root); ++i) {
        if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_FALSE(fs::exists(m_root));
}

void ChromiumEngine::open(const std::string& url, int width, int height, float scale,
                          cef_dictionary_value_t* extra_info) {
    // An earlier browser must have closed by now, since its client points at the Recorder replaced
    // here.
    m_recorder = std::make_unique<Recorder>(width, height, scale);
    cef_window_info_t window{};
    window.size = sizeof(window);
    window.windowless_rendering_enabled = 1;
    cef_browser_settings_t browser_settings{};
    browser_settings.size = sizeof(browser_settings);
    browser_settings.windowless_frame_rate = 30;
    ASSERT_EQ(cef_browser_host_create_browser(&window, make_client(m_recorder.get()),
                                              cef_cpp::String(url).get(), &browser_settings,
                                              extra_info, nullptr),
              1);
    // Creation finishes later on another thread; a result of 1 means only that it was accepted.
    // host and main_frame need the browser that this waits for.
    ASSERT_TRUE(m_recorder->wait([](const Seen& seen) { return bool(seen.browser); }));
}

void ChromiumEngine::serve_app(std::string body) {
    ASSERT_EQ(cef_register_scheme_handler_factory(cef_cpp::String("app").get(),
                                                  cef_cpp::String("").get(),
                                                  make_factory(std::move(body), "text/html")),
              1);
}

bool ChromiumEngine::loaded() {
    // Any finished load counts, whatever its status, and once one is recorded this stays true: it
    // cannot be used to wait for a second load.
    return m_recorder->wait([](const Seen& seen) { return !seen.load_statuses.empty(); });
}

cef_cpp::Ref<cef_browser_host_t> ChromiumEngine::host() {
    auto browser = m_recorder->seen().browser;
    // get_host returns a reference of its own, which adopt takes over without adding another.
    // main_frame does the same.
    return cef_cpp::Ref<cef_browser_host_t>::adopt(browser->get_host(browser.get()));
}

cef_cpp::Ref<cef_frame_t> ChromiumEngine::main_frame() {
    auto browser = m_recorder->seen().browser;
    return cef_cpp::Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
}

::testing::AssertionResult ChromiumEngine::paints(std::uint32_t colour, int width, int height) {
    // Judges the newest frame, so blank frames painted before the page was ready do no harm.
    if (m_recorder->wait([&](const Seen& seen) {
            return !seen.paints.empty() && near(seen.paints.back().centre, colour) &&
                   seen.paints.back().width == width && seen.paints.back().height == height;
        })) {
        return ::testing::AssertionSuccess();
    }
    const Seen seen = m_recorder->seen();
    auto failure = ::testing::AssertionFailure() << seen.paints.size() << " paints";
    for (const Paint& paint : seen.paints) {
        failure << ", " << paint.width << "x" << paint.height << " centre " << std::hex
                << paint.centre << std::dec;
    }
    return failure;
}

std::string ChromiumEngine::serve(const std::map<std::string, std::string>& styles) {
    std::map<std::string, std::string> bodies;
    for (const auto& [path, style] : styles) {
        bodies[path] = page(style);
    }
    return serve_pages(std::move(bodies));
}

std::string ChromiumEngine::serve_pages(std::map<std::string, std::string> bodies) {
    m_server = std::make_unique<crv::test::HttpTestServer>(
        [bodies = std::move(bodies)](const crv::test::HttpRequest& request) {
            crv::test::HttpResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            // Paths must match exactly, query included: "/page?x" is not found under "/page".
            const auto found = bodies.find(request.target);
            response.status = found != bodies.end() ? 200 : 404;
            response.body = found != bodies.end() ? found->second : page("");
            return response;
        });
    return m_server->url();
}

}  // namespace cef_engine_test
