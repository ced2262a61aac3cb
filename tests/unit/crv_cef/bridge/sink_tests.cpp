// The player's texts reach the main page through the page-script sink.
#include <gtest/gtest.h>

#include <thread>

#include "crv_cef/bridge/app_context.h"
#include "crv_cef/bridge/page_script_sink.h"
#include "mpv/hooks.h"
#include "tests/unit/crv_cef/bridge/fixture.h"

namespace crv::cef {
namespace {

class BridgeSink : public BridgeTest {
protected:
    void TearDown() override {
        mpv::install_page_call_hook({});
        BridgeTest::TearDown();
    }
    static Lines scripts(const LayerPtr& layer) {
        return cef_sim::browser(browser_id(layer))->scripts;
    }
};

TEST_F(BridgeSink, TextsReachTheMainFrameOfTheWebLayerFromAnyThread) {
    install_page_script_sink();
    mpv::call_page_call_hook("window._nativeEmit('playing')");  // no main layer yet
    const LayerPtr overlay = open(LayerKind::Overlay, "app://resources/overlay.html");
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/");
    mpv::call_page_call_hook("window._nativeUpdatePosition(1234)");
    std::thread([] { evaluate_in_main_page("window._nativeEmit('paused')"); }).join();
    evaluate_in_main_page(std::string("window._nativeEmit('x')\0;", 25));
    settle();
    EXPECT_EQ(scripts(web),
              (Lines{"window._nativeUpdatePosition(1234)", "window._nativeEmit('paused')"}));
    EXPECT_TRUE(scripts(overlay).empty());
}

TEST_F(BridgeSink, AResetBrowserKeepsTheMainLayerAndAClosedOneDropsTexts) {
    const LayerPtr web = open(LayerKind::Web, "https://media.example/web/");
    const int first = browser_id(web);
    web->reset_browser();
    ASSERT_TRUE(eventually([&] {
        settle();
        return web->created() && browser_id(web) != first;
    }));
    EXPECT_EQ(main_layer(), web);
    evaluate_in_main_page("window._nativeEmit('playing')");
    EXPECT_EQ(cef_sim::browser(browser_id(web))->scripts, Lines{"window._nativeEmit('playing')"});

    web->close();
    settle();
    EXPECT_EQ(main_layer(), nullptr);
    evaluate_in_main_page("window._nativeEmit('finished')");  // dropped without error
}

}  // namespace
}  // namespace crv::cef
