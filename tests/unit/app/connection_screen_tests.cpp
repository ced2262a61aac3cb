// Forgetting the saved server brings back the connection screen at once: a
// blank main browser under a new overlay.
#include <gtest/gtest.h>

#include "app/run_layers.h"
#include "crv_cef/bridge/app_context.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::app {
namespace {

class ConnectionScreen : public cef::HostTest {};

TEST_F(ConnectionScreen, BlanksTheMainBrowserUnderOneOverlayAndAgainAfterItCloses) {
    start(cef::PaintMode::Software);
    const cef::LayerPtr web = open_layer("web", "https://media.example/web/");
    cef::set_main_layer(web);
    m_registry->bring_to_front(web);
    const int forgotten = browser_id(web);

    show_connection_screen(*m_registry);
    show_connection_screen(*m_registry);  // an overlay is open already
    settle();
    std::vector<cef::LayerPtr> layers = m_registry->stacking_list();
    ASSERT_EQ(layers.size(), 2U);
    const cef::LayerPtr overlay = layers.back();
    EXPECT_EQ(overlay->name(), "overlay");
    EXPECT_EQ(m_registry->focused_layer(), overlay);
    const auto overlay_record = cef_sim::browser(browser_id(overlay));
    ASSERT_TRUE(overlay_record);
    EXPECT_EQ(overlay_record->url, "app://resources/overlay.html");

    EXPECT_EQ(layers.front(), web);
    EXPECT_TRUE(cef_sim::browser(forgotten)->closed);
    const auto blank = cef_sim::browser(browser_id(web));
    ASSERT_TRUE(blank);
    EXPECT_NE(blank->id, forgotten);
    EXPECT_EQ(blank->url, "");
    EXPECT_TRUE(blank->loads.empty());

    // Connected again: the overlay closes itself; the next reset opens a new one.
    cef_sim::page_close(browser_id(overlay));
    settle();
    ASSERT_EQ(m_registry->stacking_list().size(), 1U);
    show_connection_screen(*m_registry);
    settle();
    layers = m_registry->stacking_list();
    ASSERT_EQ(layers.size(), 2U);
    EXPECT_EQ(layers.back()->name(), "overlay");
    EXPECT_NE(layers.back(), overlay);

    // Leaves the process-wide slots empty for the tests after this one, as a
    // quit would (a main layer closing by itself would ask to quit).
    m_registry->set_shutting_down();
    for (const cef::LayerPtr& layer : layers) {
        layer->close_forced();
    }
    settle();
}

}  // namespace
}  // namespace crv::app
