// The context-menu text the page draws its menu from, and the runner
// behaviour shared by platforms whose menus are drawn by the page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform_abi/page_menu.h"

namespace crv::platform_abi {
namespace {

struct LabelCase {
    std::string label;
    std::string literal;
};

TEST(MenuLabels, AreEscapedByTheirOwnRule) {
    const std::vector<LabelCase> cases{
        {"Copy", "\"Copy\""},
        {"", "\"\""},
        {"Say \"hi\"", "\"Say \\\"hi\\\"\""},
        {"C:\\path", "\"C:\\\\path\""},
        {"a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
        // Other control characters get four lower-case hexadecimal digits.
        {std::string("x\x01y\x1f", 4), "\"x\\u0001y\\u001f\""},
        {std::string("\x00", 1), "\"\\u0000\""},
        {"\x1b", "\"\\u001b\""},
        // The two line terminators a script string cannot hold as they are.
        {"one\xe2\x80\xa8two\xe2\x80\xa9", "\"one\\u2028two\\u2029\""},
        // Everything else stays as it is, non-ASCII text and a slash included.
        {"Caf\xc3\xa9 / \xe2\x80\xa7 \xf0\x9f\x8e\xac", "\"Caf\xc3\xa9 / \xe2\x80\xa7 \xf0\x9f\x8e\xac\""},
        // No JSON-style escapes beyond the table: DEL and '<' pass unchanged.
        {"\x7f<", "\"\x7f<\""},
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(menu_label_literal(c.label), c.literal) << "label: " << c.label;
    }
}

TEST(ContextMenuScript, ListsItemsCompactlyInOrder) {
    const std::vector<ContextMenuItem> items{
        {100, "Back", true, false},
        {0, "", false, true},
        {113, "Copy \"this\"", false, false},
        {-7, "Odd", true, false},
    };
    EXPECT_EQ(context_menu_script(items, 40, -3),
              "window._showContextMenu([{\"id\":100,\"label\":\"Back\",\"enabled\":true},"
              "{\"sep\":true},"
              "{\"id\":113,\"label\":\"Copy \\\"this\\\"\",\"enabled\":false},"
              "{\"id\":-7,\"label\":\"Odd\",\"enabled\":true}],40,-3)");
    EXPECT_EQ(context_menu_script({}, 0, 0), "window._showContextMenu([],0,0)");
}

TEST(InPageRunner, RegistersTheCompletionBeforeThePageShowsTheMenu) {
    std::vector<std::string> steps;
    std::optional<std::int32_t> answered;
    const std::vector<ContextMenuItem> items{{26502, "Exit", true, false}};
    ContextMenuRequest request;
    request.items = items;
    request.x = 5;
    request.y = 6;
    request.run_script = [&steps](std::string script) { steps.push_back("run " + script); };
    request.register_completion = [&steps](std::function<void(std::int32_t)> completion) {
        steps.push_back("register");
        completion(26502);
    };
    request.completion = [&answered](std::int32_t chosen) { answered = chosen; };
    show_context_menu_in_page(request);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "register",
                         "run window._showContextMenu([{\"id\":26502,\"label\":\"Exit\","
                         "\"enabled\":true}],5,6)"}));
    EXPECT_EQ(answered, 26502);

    // A request the page cannot show is answered at once with no choice.
    ContextMenuRequest platform_only;
    platform_only.completion = [&answered](std::int32_t chosen) { answered = chosen; };
    show_context_menu_in_page(platform_only);
    EXPECT_EQ(answered, -1);
}

}  // namespace
}  // namespace crv::platform_abi
