// The program's render-process handler on a running stand-in: browsers made
// from a `LayerDescription`, a client that notes every message the browser process
// receives, and a per-user configuration directory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "cef/testing/cef_sim.h"
#include "crv_cef/layer_description.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_values_capi.h"
#include "tests/support/line_journal.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::cef {

inline constexpr const char* kPageUrl = "https://media.example/web/index.html";

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in with a fresh application handler: a new render
    // process, as far as the page bindings can tell.
    void start_runtime();
    void stop_runtime();

    // A browser whose renderer keeps the given layer description; its id.
    int open_browser(const LayerDescription& description, const std::string& url = kPageUrl);
    // A browser the renderer has no record for.
    int open_browser_without_record();

    // A new page in the frame, given its bindings and scripts; waits for it.
    static void new_page(int id, const std::string& frame = "");
    // Texts the main frame ran.
    static std::vector<std::string> scripts(int id);

    // Sends a message from the browser process to the browser's page; the
    // arguments are set by `fill`. Waits until it and its answers ran.
    void send_to_page(int id, const std::string& name,
                      const std::function<void(cef_list_value_t*)>& fill = {});
    // Messages the browser process received: `name [arguments]`, without
    // the sender's URL the render side adds; those URLs, in the same order.
    std::vector<std::string> received() const { return m_side->received.lines(); }
    std::vector<std::string> senders() const { return m_side->senders.lines(); }

    // Writes "settings.json" into the per-user configuration directory.
    void write_user_settings(const std::string& json) const;
    const testing::TempDir& home() const { return m_home; }

    static void settle() { ASSERT_TRUE(cef_sim::wait_idle()); }
    // Runs `work` on the renderer thread and waits for it.
    static void on_renderer(std::function<void()> work);

private:
    int create_browser(cef_dictionary_value_t* extra_info, const std::string& url);

    testing::TempDir m_home;
    testing::ScopedEnv m_config_home{"XDG_CONFIG_HOME", m_home.path()};
    // What the browser process holds and hears, filled by the test client.
    struct BrowserSide {
        testing::LineJournal received;
        testing::LineJournal senders;
        std::mutex mutex;                                     // guards browsers
        std::map<int, cef_cpp::Ref<cef_browser_t>> browsers;  // by id, once created
    };
    std::shared_ptr<BrowserSide> m_side = std::make_shared<BrowserSide>();
    bool m_running = false;
};

}  // namespace crv::cef
