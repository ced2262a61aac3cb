// The lines the browser host writes, checked in the log file of a child
// process (logging is set up once per process).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "crv_cef/layer_walks.h"
#include "crv_cef/resource/scheme_handler.h"
#include "logging/dispatcher.h"
#include "logging/logging.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

// Returns the log without its leading time stamps, which differ on every run, so that tests can
// search for exact text. A file that cannot be opened gives an empty string.
std::string unstamped(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    static const std::regex kStamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\S* )");
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        out += std::regex_replace(line, kStamp, "") + "\n";
    }
    return out;
}

class HostLogLines : public HostTest {
public:
    LayerRegistry& registry() { return *m_registry; }

protected:
    // The base class leaves TestBody pure virtual; this empty override lets a test create the
    // fixture as an ordinary object inside the child process.
    void TestBody() override {}
};

TEST(HostLogLinesTest, ConsoleLevelsLoadLinesAndMissingResources) {
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // so the child sets up its own logging and threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = ::testing::TempDir() + "crv-cef-host-log.txt";
    // A log left from an earlier run could otherwise satisfy the search for the expected text.
    std::filesystem::remove(path);
    // The filter admits debug lines for JS, info lines for CEF and warnings for the rest, so each
    // expected line passes: verbose shows as DEBUG, default as INFO and fatal as ERROR. The
    // resource line names only resources/Logo.png, as the scheme, query and fragment are dropped.
    EXPECT_EXIT(
        {
            logging::init_logging(path, "warn,JS=debug,CEF=info");
            HostLogLines host;
            host.start_for_child();
            const LayerPtr web = host.open_for_child("web");
            const int id = HostTest::browser_id(web);
            cef_sim::console_message(id, LOGSEVERITY_VERBOSE, "v", "app://x.js", 1);
            cef_sim::console_message(id, LOGSEVERITY_DEFAULT, "d", "app://x.js", 2);
            cef_sim::console_message(id, LOGSEVERITY_INFO, "i", "app://x.js", 3);
            cef_sim::console_message(id, LOGSEVERITY_WARNING, "w", "app://x.js", 4);
            cef_sim::console_message(id, LOGSEVERITY_ERROR, "e", "app://x.js", 5);
            cef_sim::console_message(id, LOGSEVERITY_FATAL, "f", "app://x.js", 6);
            cef_sim::fail_load(id, -105, "ERR_NAME_NOT_RESOLVED");
            cef_sim::finish_load(id, 200);
            cef_sim::wait_idle();
            resolve_resource("app://resources/Logo.png?size=big#x");
            if (logging::Dispatcher* dispatcher = logging::installed_dispatcher()) {
                // Lines are written by the dispatcher, so the file is read only after it has
                // caught up.
                dispatcher->wait_until_written();
            }
            const std::string text = unstamped(path);
            const std::string expected =
                "DEBUG   [JS] v (app://x.js:1)\n"
                "INFO    [JS] d (app://x.js:2)\n"
                "INFO    [JS] i (app://x.js:3)\n"
                "WARN    [JS] w (app://x.js:4)\n"
                "ERROR   [JS] e (app://x.js:5)\n"
                "ERROR   [JS] f (app://x.js:6)\n"
                "ERROR   [CEF] OnLoadError name=web url= error=-105 ERR_NAME_NOT_RESOLVED\n"
                "INFO    [CEF] CefLayer::OnLoadEnd name=web main=true code=200 url=\n"
                "WARN    [Resource] EmbeddedScheme not found: resources/Logo.png\n";
            if (text.find(expected) == std::string::npos) {
                // The expected lines must appear as one unbroken block, in order, though other
                // lines may come before or after it. The child reports its result through the exit
                // code, and the printed log helps explain a failure.
                std::fputs(("log was:\n" + text).c_str(), stderr);
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HostLogLinesTest, CloseAllGivesUpOnBrowsersThatNeverCloseAndNamesThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = ::testing::TempDir() + "crv-cef-close-all-log.txt";
    std::filesystem::remove(path);
    // The child blocks the UI thread inside web's closed hook, then calls close_all with a 50 ms
    // limit. The error must name overlay alone: web already counts as closed although its hook has
    // not returned.
    EXPECT_EXIT(
        {
            logging::init_logging(path, "info");
            HostLogLines host;
            host.start_for_child();
            const LayerPtr web = host.open_for_child("web");
            const LayerPtr overlay = host.open_for_child("overlay");
            // While the UI thread is kept in web's close, the overlay cannot
            // report its own: it never closes as far as the quit can tell.
            std::promise<void> release;
            web->set_on_closed([released = release.get_future().share()](const LayerPtr&) {
                // Holds the UI thread until the test releases it, which happens only after
                // close_all has given up.
                released.wait();
            });
            close_all(host.registry(), std::chrono::milliseconds(50));
            const std::vector<std::string> calls = testing::FakePlatform::the().calls();
            const bool quit_once = std::count(calls.begin(), calls.end(), "quit_main_loop") == 1;
            const bool overlay_open = !overlay->closed();
            release.set_value();
            cef_sim::wait_idle();
            if (logging::Dispatcher* dispatcher = logging::installed_dispatcher()) {
                // By now the hook has been released and the engine is idle, so the overlay has had
                // its chance to close late.
                dispatcher->wait_until_written();
            }
            const std::string text = unstamped(path);
            const bool named = text.find("ERROR   [CEF] Browsers not closed after 50 ms, going on "
                                         "without them: overlay\n") != std::string::npos;
            if (!quit_once || !overlay_open || !named || !overlay->closed()) {
                // The quit count and the overlay's open state were sampled before the release,
                // because afterwards the overlay can close. The last condition checks that it does
                // close then, so giving up does not stop the pending close.
                std::fputs(("log was:\n" + text).c_str(), stderr);
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace crv::cef
