/*
 * Runs the simulated CEF with a fake platform and a layer registry whose clock the test sets, and
 * opens layers in it. The fixture's registry exists only between `start` and `TearDown`, so layers
 * can be opened only in between. CEF work runs asynchronously, so `start` and `open_layer` wait
 * for it to go idle before results are read.
 */
#include "tests/unit/crv_cef/host_fixture.h"

#include "crv_cef/app.h"
#include "crv_cef/settings.h"

namespace crv::cef {

void HostTest::start(PaintMode mode, testing::FakePlatformAnswers answers,
                     std::int32_t display_rate) {
    testing::FakePlatform::reset().set_answers(std::move(answers));
    CefSettingsInputs inputs;
    inputs.root_cache_path = ::testing::TempDir();
    const CefSettings settings(inputs);
    cef_app_t* app = nullptr;
    // Without an app `m_records` stays null too.
    if (!m_without_renderer) {
        app = make_app();
        m_records = browser_records(app);
    }
    ASSERT_EQ(cef_initialize(nullptr, &settings.value(), app, nullptr), 1);
    // The lambda reads the atomic on each call, so `advance` takes effect at once.
    m_registry = std::make_unique<LayerRegistry>(mode, display_rate, [this] {
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(m_now_ns.load()));
    });
    settle();
}

void HostTest::TearDown() {
    // CEF stops first, while the registry still exists for its last callbacks.
    cef_shutdown();
    m_registry.reset();
}

LayerPtr HostTest::open_layer(const std::string& name, const std::string& url) {
    LayerPtr layer = m_registry->create_layer(name);
    EXPECT_NE(layer, nullptr);
    if (layer == nullptr) {
        return nullptr;
    }
    EXPECT_TRUE(cef_sim::wait_idle());  // the display rate reaches the layer first
    EXPECT_TRUE(layer->create_browser(url));
    EXPECT_TRUE(cef_sim::wait_idle());
    EXPECT_TRUE(layer->created());
    return layer;
}

int HostTest::browser_id(const LayerPtr& layer) {
    const auto browser = layer->browser();
    return browser ? browser->get_identifier(browser.get()) : 0;
}

std::vector<std::string> HostTest::host_calls(const LayerPtr& layer) {
    const auto record = cef_sim::browser(browser_id(layer));
    return record ? record->host_calls : std::vector<std::string>{};
}

}  // namespace crv::cef
