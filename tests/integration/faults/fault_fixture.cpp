/*
 * Gives the fault tests their process checks and a fixture that writes the player's options first,
 * saves and later rereads settings.json, and clears the test's directory with retries. The
 * Chromium variant adds a page server on top. There serve() has to come before the program is
 * started, because it writes the server's address into the saved settings.
 */
#include "tests/integration/faults/fault_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace crv {

using namespace std::chrono_literals;

bool still_running(pid_t child) {
    // With WNOHANG a child that has not ended leaves si_pid at the zero set here. WNOWAIT keeps an
    // ended child waitable, so its exit status is still there for the runner. A failing waitid
    // counts as ended.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool ended_within(pid_t child, std::chrono::milliseconds limit) {
    return wait_until([&] { return !still_running(child); }, limit);
}

void FaultTest::SetUp() {
    ProgramTest::SetUp();
    configure_player(config_dir(), kPlayerOptions);
}

void FaultTest::TearDown() {
    // Chromium's helper processes may still write to their profile for a
    // moment after the program ended.
    std::error_code ignored;
    for (int i = 0; i < 100 && fs::exists(m_root); ++i) {
        // remove_all returns the largest uintmax_t on error, for instance when a directory gains a
        // file meanwhile. 100 tries with 50 ms pauses give it about five seconds.
        if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
            std::this_thread::sleep_for(50ms);
        }
    }
    ProgramTest::TearDown();
}

std::string FaultTest::save_settings(const std::string& server_url) const {
    const std::string text = nlohmann::json{{"serverUrl", server_url}}.dump();
    std::ofstream(settings_file()) << text;
    return text;
}

::testing::AssertionResult FaultTest::settings_kept(const std::string& server_url) const {
    const std::string text = read_file(settings_file());
    // The false turns a parse error into a discarded value instead of an exception, so an empty or
    // truncated file fails the is_object() check below.
    const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    if (!settings.is_object() || settings.value("serverUrl", "") != server_url) {
        return ::testing::AssertionFailure() << "settings.json lost what it held: " << text;
    }
    return ::testing::AssertionSuccess();
}

void ChromiumPageTest::SetUp() {
    FaultTest::SetUp();
    if (access("/usr/bin/chromium", X_OK) != 0) {
        GTEST_SKIP() << "Debian's Chromium is not installed (scripts/install-deps)";
    }
    m_engine = "chromium";
}

void ChromiumPageTest::TearDown() {
    m_server.reset();
    FaultTest::TearDown();
}

void ChromiumPageTest::serve(const std::string& page) {
    // The page is captured by value because the handler runs after serve() has returned.
    m_server = std::make_unique<test::HttpTestServer>([page](const test::HttpRequest& request) {
        test::HttpResponse response;
        if (request.target == "/") {
            response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
            response.body = page;
        } else {
            response.status = 404;
        }
        return response;
    });
    ASSERT_NE(m_server->port(), 0);
    save_settings(m_server->url("/"));
}

}  // namespace crv
