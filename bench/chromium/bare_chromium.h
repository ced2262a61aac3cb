// The baseline of the chromium benchmarks: Debian's Chromium started with the
// engine's own switches and driven by nothing but a DevTools connection on
// its pipe. One page, screencast frames acknowledged as they come.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cef/src/chromium/chromium_process.h"
#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/png_frame.h"

namespace crv::bench {

class BareChromium {
public:
    using Clock = std::chrono::steady_clock;

    BareChromium();
    ~BareChromium();
    BareChromium(const BareChromium&) = delete;
    BareChromium& operator=(const BareChromium&) = delete;

    // Starts Chromium; false when it does not answer.
    bool start();
    using FrameTest = std::function<bool(const cef_runtime::chromium::BgraFrame&)>;

    // Opens `url` at `width` x `height` and starts its screencast; false when
    // the page could not be opened. Frames are decoded and tried against
    // `wanted` until one passes (none when empty).
    bool open(const std::string& url, int width, int height, FrameTest wanted = {});
    // Waits up to `limit` for the first frame that passed, and says when it came.
    std::optional<Clock::time_point> wanted_frame(std::chrono::milliseconds limit);
    // Frames received so far.
    long frames() const;
    // Runs `expression` in the page; false when it could not.
    bool evaluate(const std::string& expression);
    pid_t pid() const { return m_process.pid(); }

private:
    void on_event(const std::string& method, const nlohmann::json& params, const std::string& session);

    std::filesystem::path m_profile;
    cef_runtime::chromium::ChromiumProcess m_process;
    std::unique_ptr<cef_runtime::chromium::DevToolsConnection> m_connection;
    std::string m_session;  // of the opened page

    FrameTest m_wanted;  // set before the page opens, then read by the connection's thread only

    mutable std::mutex m_mutex;  // guards the two below
    std::condition_variable m_changed;
    long m_frames = 0;
    std::optional<Clock::time_point> m_wanted_at;
};

}  // namespace crv::bench
