// The Linux table lets the page draw menus and lists: a context menu goes to
// the page as a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_abi/native_platform.h"

namespace crv::linux_platform {
namespace {

namespace pa = platform_abi;

TEST(LinuxTable, ContextMenusAndSelectListsAreDrawnByThePage) {
    const pa::PlatformTable table = pa::native_platform_table();
    EXPECT_EQ(table.popup_host()->in_page_select_scripts(), 1U);
    const pa::MenuRunner* menus = table.menu_runner();
    EXPECT_EQ(menus->in_page_menu_scripts(), 1U);
    EXPECT_TRUE(menus->menus_in_page());

    const std::vector<pa::ContextMenuItem> items{{26500, "Toggle Fullscreen", true, false}};
    std::vector<std::string> steps;
    int chosen = 0;
    pa::ContextMenuRequest request;
    request.items = items;
    request.x = 12;
    request.y = 34;
    request.completion = [&](std::int32_t id) { chosen = id; };
    request.register_completion = [&](std::function<void(std::int32_t)> completion) {
        steps.push_back("register");
        completion(7);
    };
    request.run_script = [&](std::string script) { steps.push_back(script); };
    menus->show_context_menu(request);
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_EQ(steps[0], "register");
    EXPECT_EQ(steps[1], R"(window._showContextMenu([{"id":26500,"label":"Toggle Fullscreen","enabled":true}],12,34))");
    EXPECT_EQ(chosen, 7);  // the registered completion is the request's own
}

}  // namespace
}  // namespace crv::linux_platform
