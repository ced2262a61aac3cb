// `<select>` popups: shown through the platform's popup host once CEF has
// opened and sized them and the page has described them; a choice comes
// back as key presses.
#include <gtest/gtest.h>

#include <algorithm>

#include "crv_cef/menu/select_popup.h"
#include "tests/unit/crv_cef/host_fixture.h"

namespace crv::cef {
namespace {

using Keys = std::vector<int>;
using Lines = std::vector<std::string>;
using cef_sim::MessageList;
using testing::FakePlatform;

TEST(SelectKeys, MoveOverEnabledOptionsThenTakeOrCancel) {
    struct Case {
        std::vector<std::int32_t> enabled;
        std::int32_t selected;
        std::int32_t chosen;
        Keys keys;
    };
    const std::vector<Case> cases{
        {{0, 2, 3}, 3, 0, {kKeyUp, kKeyUp, kKeyReturn}},
        {{0, 2, 3}, 3, 2, {kKeyUp, kKeyReturn}},
        {{0, 2, 3}, 3, 3, {kKeyReturn}},
        {{0, 2, 3}, 0, 3, {kKeyDown, kKeyDown, kKeyReturn}},
        // A disabled option, a cancelled list, an option that is not there.
        {{0, 2, 3}, 3, 1, {kKeyEscape}},
        {{0, 2, 3}, 3, -1, {kKeyEscape}},
        {{0, 2, 3}, 3, 9, {kKeyEscape}},
        {{}, -1, 0, {kKeyEscape}},
        // Nothing selected, or a selection that is not enabled, counts from the first.
        {{4, 5, 6}, -1, 6, {kKeyDown, kKeyDown, kKeyReturn}},
        {{4, 5, 6}, 1, 4, {kKeyReturn}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select_key_presses(c.enabled, c.selected, c.chosen), c.keys)
            << "selected " << c.selected << " chosen " << c.chosen;
    }
}

class SelectPopups : public HostTest {
protected:
    void SetUp() override {
        m_without_renderer = true;
        start(PaintMode::Software);
        // Page messages count only from the layer's own pages; the
        // program's overlay page needs no saved server to be trusted.
        m_layer = open_layer("overlay", "app://resources/overlay.html");
        m_id = browser_id(m_layer);
    }

    void options(MessageList labels, int selected, MessageList enabled, int left = 0,
                 int bottom = 0, int has_position = 0) {
        cef_sim::send_values_from_renderer(
            m_id, "popupOptions",
            {std::move(labels), selected, std::move(enabled), left, bottom, has_position});
        settle();
    }
    static Lines shown() {
        Lines out;
        for (const std::string& call : FakePlatform::the().calls()) {
            if (call.starts_with("show_popup")) {
                out.push_back(call);
            }
        }
        return out;
    }
    Lines keys_sent() const {
        Lines out;
        const Lines calls = cef_sim::browser(m_id)->host_calls;
        for (const std::string& call : calls) {
            if (call.starts_with("send_key_event")) {
                out.push_back(call);
            }
        }
        return out;
    }
    static Lines presses(std::initializer_list<int> keys) {
        Lines out;
        for (const int key : keys) {
            out.push_back("send_key_event(0," + std::to_string(key) + ",0)");
            out.push_back("send_key_event(2," + std::to_string(key) + ",0)");
        }
        return out;
    }

    LayerPtr m_layer;
    int m_id = 0;
};

TEST_F(SelectPopups, AnOpenSizedDescribedPopupIsShownAndAChoiceBecomesKeys) {
    cef_sim::show_popup(m_id, true);
    settle();
    // The page is asked for its options.
    EXPECT_EQ(cef_sim::unhandled_renderer_messages(m_id), Lines{"getPopupOptions"});
    cef_sim::resize_popup(m_id, {10, 20, 120, 80});
    settle();
    EXPECT_TRUE(shown().empty());  // no options yet
    options({"Zero", "One", "Two", "Three"}, 3, {0, 2, 3});
    EXPECT_EQ(shown(), Lines{"show_popup(10,20 120x80 selected=3 labels=Zero|One|Two|Three)"});

    // Option 0 is two enabled options up from option 3.
    const auto choose = FakePlatform::the().popup_completion();
    ASSERT_TRUE(choose);
    choose(0);
    settle();
    EXPECT_EQ(keys_sent(), presses({kKeyUp, kKeyUp, kKeyReturn}));
    // The disabled option 1 cancels the list.
    choose(1);
    settle();
    const Lines keys = keys_sent();
    EXPECT_EQ(Lines(keys.begin() + 6, keys.end()), presses({kKeyEscape}));
}

TEST_F(SelectPopups, ThePagesPositionWinsAndOptionsWithoutAnOpenPopupAreKept) {
    // Options before CEF opens a popup are stored, never shown.
    options({"A"}, 0, {0}, 5, 70, 1);
    cef_sim::resize_popup(m_id, {1, 2, 50, 40});
    settle();
    EXPECT_TRUE(shown().empty());

    // Opening forgets those options and the old size; both must come again.
    cef_sim::show_popup(m_id, true);
    settle();
    options({"A", "B"}, 1, {0, 1}, 5, 70, 1);
    EXPECT_TRUE(shown().empty());
    cef_sim::resize_popup(m_id, {1, 2, 50, 40});
    settle();
    EXPECT_EQ(shown(), Lines{"show_popup(5,70 50x40 selected=1 labels=A|B)"});

    // Lost the front: hidden, options forgotten, the size kept; new options
    // alone are not enough while CEF has not opened it again.
    m_layer->dismiss_popup();
    EXPECT_FALSE(m_layer->popup_state().ready());
    EXPECT_EQ(FakePlatform::the().layer_calls().back(), "hide_popup 1");
    options({"A", "B"}, 1, {0, 1});
    EXPECT_EQ(shown().size(), 1U);
}

TEST_F(SelectPopups, AChoiceForAClosedLayerDoesNothing) {
    cef_sim::show_popup(m_id, true);
    cef_sim::resize_popup(m_id, {0, 0, 10, 10});
    settle();
    options({"A", "B"}, 0, {0, 1});
    const auto choose = FakePlatform::the().popup_completion();
    ASSERT_TRUE(choose);
    m_layer->close();
    settle();
    ASSERT_TRUE(m_layer->closed());
    choose(1);
    settle();
    EXPECT_TRUE(keys_sent().empty());
    // A popup host may even outlive the layer.
    m_layer.reset();
    choose(0);
    settle();
}

}  // namespace
}  // namespace crv::cef
