// The about panel the context menu opens: one at a time, on top, and again
// once it has closed.
#include <gtest/gtest.h>

#include "app/run_layers.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::app {
namespace {

class AboutLayer : public cef::HostTest {};

TEST_F(AboutLayer, OpensOnceOnTopAndAgainAfterItCloses) {
    start(cef::PaintMode::Software);
    const cef::LayerPtr web = open_layer("web");
    m_registry->bring_to_front(web);

    open_about_layer(*m_registry);
    open_about_layer(*m_registry);  // already open: nothing
    settle();
    const std::vector<cef::LayerPtr> layers = m_registry->stacking_list();
    ASSERT_EQ(layers.size(), 2U);
    const cef::LayerPtr about = layers.back();
    EXPECT_EQ(about->name(), "about");
    EXPECT_EQ(m_registry->focused_layer(), about);
    const auto record = cef_sim::browser(browser_id(about));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->url, "app://resources/about.html");

    about->close();
    settle();
    EXPECT_EQ(m_registry->stacking_list().size(), 1U);
    open_about_layer(*m_registry);
    settle();
    EXPECT_EQ(m_registry->stacking_list().size(), 2U);
    EXPECT_EQ(m_registry->focused_layer()->name(), "about");
}

}  // namespace
}  // namespace crv::app
