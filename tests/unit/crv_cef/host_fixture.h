// A running CEF stand-in with the program's application handler, the
// recording fake platform and a layer registry on a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cef/testing/cef_sim.h"
#include "crv_cef/app.h"
#include "crv_cef/registry.h"
#include "tests/support/fake_platform.h"

namespace crv::cef {

class HostTest : public ::testing::Test {
public:
    // For a test body running in a child process.
    void start_for_child() { start(PaintMode::Software); }
    LayerPtr open_for_child(const std::string& name) { return open_layer(name); }

protected:
    void start(PaintMode mode, testing::FakePlatformAnswers answers = {},
               std::int32_t display_rate = 60);
    void TearDown() override;

    // A layer named `name` with a browser for `url`, created and reported.
    LayerPtr open_layer(const std::string& name, const std::string& url = "");
    // The sim's id for a layer's browser.
public:
    static int browser_id(const LayerPtr& layer);

protected:
    static std::vector<std::string> host_calls(const LayerPtr& layer);
    static void settle() { ASSERT_TRUE(cef_sim::wait_idle()); }
    void advance(std::chrono::nanoseconds by) { m_now_ns += by.count(); }

    // Set before `start` for a browser process alone: messages to the
    // renderer then stay unanswered.
    bool m_without_renderer = false;
    std::unique_ptr<LayerRegistry> m_registry;
    std::shared_ptr<BrowserRecords> m_records;  // the render process's view
    std::atomic<std::int64_t> m_now_ns{1'000'000'000'000};
};

}  // namespace crv::cef
