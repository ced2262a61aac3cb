// The main layer closing under the program (its page or the browser engine
// ended) makes the program quit with a failure; closing it to quit does not.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "crv_cef/bridge/app_context.h"
#include "crv_cef/hooks.h"
#include "crv_cef/layer_walks.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

class MainLayer : public HostTest {};

// One test: the lost flag is the process's and never goes back.
TEST_F(MainLayer, ClosingByItselfAsksToQuitAsAFailureButClosingToQuitDoesNot) {
    std::atomic<int> quits{0};
    set_quit_request_action([&quits] { ++quits; });
    start(PaintMode::Software);

    set_main_layer(open_layer("web", "https://media.example/web/"));
    std::async(std::launch::async, [this] { close_all(*m_registry); }).get();
    EXPECT_FALSE(main_layer_lost());
    EXPECT_EQ(quits.load(), 0);
    TearDown();

    start(PaintMode::Software);
    const LayerPtr web = open_layer("web", "https://media.example/web/");
    set_main_layer(web);
    cef_sim::page_close(browser_id(web));
    settle();
    EXPECT_TRUE(main_layer_lost());
    EXPECT_EQ(quits.load(), 1);
    EXPECT_EQ(main_layer(), nullptr);
    set_quit_request_action(nullptr);
}

}  // namespace
}  // namespace crv::cef
