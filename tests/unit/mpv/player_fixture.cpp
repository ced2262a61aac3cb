/*
 * Boots a real libmpv player for each test and records what it sends to the page and to the hooks.
 * boot() writes the configuration, starts the player, installs the recording hooks, starts the
 * coordinator, drains libmpv's first property reports and only then starts the event thread.
 * TearDown() stops the threads before it destroys the player. Calls is the locked record that
 * hooks write and tests read; the polling helpers wait for results that arrive later.
 */
#include "player_fixture.h"

#include <mpv/client.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "logging/logging.h"
#include "media_fixture.h"
#include "mpv/mpv.h"

namespace crv::mpv::testing {

void Calls::add(std::string call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

// Returns a copy made under the lock, so callers can search it while hooks keep adding.
std::vector<std::string> Calls::all() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

bool Calls::contains(const std::string& call) const {
    const std::vector<std::string> calls = all();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Returns the index of the first match at or after from, or -1. To find the next match, pass the
// last index plus one. A negative from counts as 0, so passing on a failed search's -1 starts
// again at the beginning.
int Calls::find(const std::string& prefix, int from) const {
    const std::vector<std::string> calls = all();
    for (auto i = static_cast<std::size_t>(std::max(from, 0)); i < calls.size(); ++i) {
        if (calls[i].starts_with(prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {
std::filesystem::path log_path() {
    return media().dir / "test.log";
}
}  // namespace

void init_test_logging() {
    // The static initializer runs once per process, so all tests of the binary share one log file.
    static const bool done = [] {
        logging::init_logging(log_path().string(), "info");
        return true;
    }();
    static_cast<void>(done);
}

// Reads the whole file again on each poll, since the line may be written later. Text logged by an
// earlier test in the same process matches too.
bool log_contains(const std::string& text) {
    return wait_until(
        [&] {
            std::ifstream file(log_path());
            std::stringstream content;
            content << file.rdbuf();
            return content.str().find(text) != std::string::npos;
        },
        std::chrono::seconds(10));
}

void PlayerTest::boot(BootParams params, const std::string& extra_conf) {
    init_test_logging();
    // Has to come before boot_player(), because libmpv reads mpv.conf while it starts. extra_conf
    // follows the null outputs, so it can override them.
    use_mpv_home("vo=null\nao=null\n" + extra_conf);
    if (params.user_agent.empty()) {
        params.user_agent = "VelinorDesktop/test";
    }
    ASSERT_EQ(boot_player(params), 0);
    ASSERT_TRUE(observe_player_properties(params.window_kind));
    install_page_call_hook([this](std::string_view text) { page_calls.add(std::string(text)); });
    install_video_colour_hook([this](bool video) { hook_calls.add(video ? "colour video" : "colour page"); });
    install_sleep_inhibit_hook(
        [this](platform_abi::SleepInhibit level) { hook_calls.add("sleep " + std::to_string(int(level))); });
    install_shutdown_hook([this] { hook_calls.add("shutdown"); });
    start_playback_coordinator();
    // Must finish before the event thread starts: libmpv allows one thread at a time to wait on a
    // handle.
    drain_initial_reports(params.window_kind);
    ASSERT_TRUE(start_player_event_thread());
}

void PlayerTest::drain_initial_reports(platform_abi::DisplayServerKind window_kind) {
    // Start-up's wait for the window consumes libmpv's first report of every
    // observed property long before the page can load anything; do the same
    // here so that a test's load does not race those reports.
    std::set<std::uint64_t> pending{4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
    // These three properties are expected just for a non-zero window kind; waiting for them
    // otherwise would end in the timeout below.
    if (window_kind != 0) {
        pending.insert({2, 3, 11});
    }
    while (!pending.empty()) {
        // The 10 seconds apply to each wait, not to the whole loop. The event stays valid until
        // the next wait, so it is handled within this pass.
        const mpv_event* event = mpv_wait_event(player_handle(), 10);
        ASSERT_NE(event->event_id, MPV_EVENT_NONE) << "libmpv stopped reporting its properties";
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            pending.erase(event->reply_userdata);
        }
        handle_player_event(*event, 1.0F);
    }
}

// The event thread goes first because it waits on the player's handle. The hooks are cleared last,
// since they record through this and the steps before may still call them.
void PlayerTest::TearDown() {
    stop_player_event_thread();
    stop_playback_coordinator();
    destroy_player();
    // A load that never reached "file loaded" leaves its track choices
    // pending; without a player, applying them only empties the record.
    apply_pending_load();
    install_page_call_hook({});
    install_video_colour_hook({});
    install_sleep_inhibit_hook({});
    install_shutdown_hook({});
}

std::vector<std::string> PlayerTest::page() const {
    return page_calls.all();
}

std::string PlayerTest::property(const char* name) const {
    char* value = mpv_get_property_string(player_handle(), name);
    // The text is copied before libmpv's buffer is freed. A null result gets its own marker, which
    // keeps it apart from an empty value.
    std::string text = value != nullptr ? value : "(unavailable)";
    mpv_free(value);
    return text;
}

}  // namespace crv::mpv::testing

namespace crv::mpv::testing {

// Polls for up to 10 seconds, because the player applies many changes after the call that asked
// for them. "(unavailable)" can be waited for as well.
bool PlayerTest::property_becomes(const char* name, const std::string& value) const {
    return wait_until([&] { return property(name) == value; }, std::chrono::seconds(10));
}

}  // namespace crv::mpv::testing
