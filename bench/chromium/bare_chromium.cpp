/*
 * Drives a plain Chromium process over DevTools, counts the screencast frames it delivers and
 * notes when one passes the caller's test. start comes first because it creates the connection
 * that open and evaluate use, and evaluate runs in the session that open stores. Frames arrive
 * through on_event, which updates the count and the time under the mutex that wanted_frame and
 * frames also take.
 */
#include "bench/chromium/bare_chromium.h"

#include <unistd.h>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/engine.h"

namespace crv::bench {

namespace fs = std::filesystem;
using nlohmann::json;

BareChromium::BareChromium() {
    char pattern[] = "/tmp/crv-bare-chromium-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array. On failure m_profile stays
    // empty, which makes start return false.
    if (::mkdtemp(pattern) != nullptr) {
        m_profile = pattern;
    }
}

BareChromium::~BareChromium() {
    // The connection goes first because its callback captures this; the profile goes last, after
    // the process that uses it has been stopped.
    if (m_connection) {
        m_connection->close();
    }
    m_process.stop(2000);
    std::error_code ignored;
    fs::remove_all(m_profile, ignored);
}

bool BareChromium::start() {
    const auto arguments = cef_runtime::chromium::chromium_arguments(
        {}, m_profile.string(), "", "en-US", 0, ::geteuid() == 0);
    if (m_profile.empty() ||
        !m_process.start("/usr/bin/chromium", arguments, (m_profile / "chromium.log").string())) {
        return false;
    }
    const int pipe = m_process.take_pipe();
    m_connection = std::make_unique<cef_runtime::chromium::DevToolsConnection>(
        pipe, pipe, m_process.exit_watch_fd(),
        [this](const std::string& method, const json& params, const std::string& session) {
            on_event(method, params, session);
        },
        [] {});
    // A full round trip shows that the browser answers, not merely that the process was launched.
    return m_connection->call("Browser.getVersion", json::object(), "", std::chrono::seconds(60)).ok;
}

bool BareChromium::open(const std::string& url, int width, int height, FrameTest wanted) {
    // Set before the screencast starts, so the very first frame can already be tested.
    m_wanted = std::move(wanted);
    // The tab opens blank and is navigated as the last step, so the emulated size and the
    // screencast are in place before the page loads.
    const auto created = m_connection->call(
        "Target.createTarget",
        {{"url", "about:blank"}, {"newWindow", true}, {"width", width}, {"height", height}});
    const std::string target = created.ok ? created.result.value("targetId", "") : "";
    const auto attached =
        m_connection->call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}});
    const std::string session = attached.ok ? attached.result.value("sessionId", "") : "";
    if (session.empty()) {
        return false;
    }
    m_session = session;
    // As the engine has it: the page holds the keyboard, so a focused field
    // blinks its caret.
    return m_connection->call("Page.enable", json::object(), session).ok &&
           m_connection->call("Emulation.setFocusEmulationEnabled", {{"enabled", true}}, session).ok &&
           m_connection
               ->call("Emulation.setDeviceMetricsOverride",
                      {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}},
                      session)
               .ok &&
           m_connection
               ->call("Page.startScreencast",
                      {{"format", "png"}, {"maxWidth", width}, {"maxHeight", height}, {"everyNthFrame", 1}},
                      session)
               .ok &&
           m_connection->call("Page.navigate", {{"url", url}}, session).ok;
}

void BareChromium::on_event(const std::string& method, const json& params, const std::string& session) {
    if (method != "Page.screencastFrame") {
        return;
    }
    // Taken before the decoding below, so that the time spent on the PNG and the test does not
    // count towards the frame's arrival.
    const auto received = Clock::now();
    // Acknowledged at once: the next frame comes as soon as Chromium has one.
    m_connection->send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}}, session, {});
    bool passed = false;
    if (m_wanted) {
        // Frames are decoded only while a test is pending, and outside the lock, so readers of the
        // count are not held up.
        const auto png = cef_runtime::chromium::base64_decode(params.value("data", ""));
        const auto frame = png ? cef_runtime::chromium::decode_png(*png) : std::nullopt;
        passed = frame && m_wanted(*frame);
        if (passed) {
            // Dropping the test after its first match keeps m_wanted_at at the first passing frame
            // and spares later frames the decoding.
            m_wanted = {};
        }
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_frames;
        if (passed) {
            m_wanted_at = received;
        }
    }
    m_changed.notify_all();
}

std::optional<BareChromium::Clock::time_point> BareChromium::wanted_frame(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    // Returns at once when a frame has already passed; after a timeout m_wanted_at is still empty
    // and the caller gets nothing.
    m_changed.wait_for(lock, limit, [&] { return m_wanted_at.has_value(); });
    return m_wanted_at;
}

bool BareChromium::evaluate(const std::string& expression) {
    return m_connection->call("Runtime.evaluate", {{"expression", expression}}, m_session).ok;
}

long BareChromium::frames() const {
    // The count covers each screencast frame received, whether or not it passed the test.
    std::lock_guard lock(m_mutex);
    return m_frames;
}

}  // namespace crv::bench
