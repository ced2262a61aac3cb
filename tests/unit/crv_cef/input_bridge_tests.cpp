// Input from the platform reaches the browser that receives input, and only
// that one. Its own executable: it installs the process's layer registry,
// which exists once per process.
#include <gtest/gtest.h>

#include "crv_cef/input_bridge.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using platform_abi::KeyEvent;
using platform_abi::KeyEventKind;
using platform_abi::MouseButton;
using Calls = std::vector<std::string>;

class InputBridge : public HostTest {
protected:
    // The calls a layer's host received after its creation-time calls.
    static Calls input_calls(const LayerPtr& layer, std::size_t skip) {
        const Calls all = host_calls(layer);
        return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end());
    }
};

TEST_F(InputBridge, EventsGoToTheFrontLayerAndAreDroppedWithoutOne) {
    start(PaintMode::Software);
    const platform_abi::BrowserBridge bridge = input_bridge();
    // Before the registry exists nothing can receive input.
    bridge.mouse_move(1, 2, 0, false);
    bridge.navigate(false);

    LayerRegistry::install_process_registry(60);
    LayerRegistry& registry = *LayerRegistry::process();
    const LayerPtr web = registry.create_layer("web");
    const LayerPtr overlay = registry.create_layer("overlay");
    ASSERT_TRUE(web->create_browser(""));
    ASSERT_TRUE(overlay->create_browser(""));
    settle();
    // No layer has been brought to front yet: nothing receives input.
    const std::size_t web_before = host_calls(web).size();
    bridge.key_event(KeyEvent{KeyEventKind::RawKeyDown, 4, 65, 38, false, u'a', u'a'});
    EXPECT_EQ(input_calls(web, web_before), Calls{});

    registry.bring_to_front(overlay);
    settle();
    const std::size_t overlay_before = host_calls(overlay).size();
    bridge.key_event(KeyEvent{KeyEventKind::KeyUp, 2, 13, 36, false, 0, 0});
    bridge.mouse_click(10, 20, 16, MouseButton::Right, true, 2);
    bridge.mouse_move(11, 21, 0, true);
    bridge.mouse_wheel(12, 22, 4, 0, -120);
    bridge.focus_changed(true);
    bridge.navigate(true);
    bridge.navigate(false);
    EXPECT_EQ(input_calls(overlay, overlay_before),
              (Calls{"send_key_event(2,13,2)", "send_mouse_click_event(10,20,16,2,1,2)",
                     "send_mouse_move_event(11,21,0,1)", "send_mouse_wheel_event(12,22,4,0,-120)",
                     "set_focus(1)", "go_forward", "go_back"}));
    EXPECT_EQ(input_calls(web, web_before), Calls{});
}

}  // namespace
}  // namespace crv::cef
