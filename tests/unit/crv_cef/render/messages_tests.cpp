// Messages from the browser process to a page: replies that become calls of
// page functions, and the description of the page's focused `<select>`.
#include <gtest/gtest.h>

#include "tests/unit/crv_cef/render/fixture.h"

namespace crv::cef {
namespace {

using cef_sim::JsObject;
using Calls = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// Each test starts with an overlay browser open and one page in it, so that messages have a page
// to reach.
class RenderMessages : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_id = open_browser(build_layer_description(LayerKind::Overlay, {}));
        new_page(m_id);
    }

    // The empty frame name means the page itself rather than an iframe. ASSERT_TRUE leaves only
    // this helper, so after a refused assignment the test goes on with the failure recorded.
    // Objects are set before the members under them.
    void set(const std::string& path, cef_sim::JsValue value) const {
        ASSERT_TRUE(cef_sim::assign_page_value(m_id, "", path, std::move(value))) << path;
    }

    // A focused `<select>` whose box starts at (12.7, 40.2) from the left and
    // ends 40.2 from the top, with the given option labels.
    void focus_select(const std::vector<std::string>& labels, int selected) const {
        set("document", JsObject{});
        set("document.activeElement", JsObject{});
        set("document.activeElement.tagName", std::string("SELECT"));
        set("document.activeElement.selectedIndex", selected);
        set("box", JsObject{});
        set("box.left", 12.7);
        set("box.bottom", 40.2);
        // The function returns what box holds at the time of the call, so a test can spoil the
        // measurement later by replacing box.
        cef_sim::define_page_function(m_id, "", "document.activeElement.getBoundingClientRect",
                                      "box");
        set("document.activeElement.options", JsObject{});
        set("document.activeElement.options.length", static_cast<int>(labels.size()));
        // Options are members named "0", "1" and so on beside length, the shape of a DOM
        // collection. They get no disabled or parentNode here, and an option without either counts
        // as enabled.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const std::string option = "document.activeElement.options." + std::to_string(i);
            set(option, JsObject{});
            set(option + ".text", labels[i]);
        }
    }

    int m_id = 0;
};

TEST_F(RenderMessages, RepliesCallThePagesFunctions) {
    cef_sim::define_page_function(m_id, "", "_onSavedServerUrl");
    cef_sim::define_page_function(m_id, "", "_onServerConnectivityResult");
    send_to_page(m_id, "savedServerUrl", [](cef_list_value_t* args) {
        args->set_string(args, 0, cef_cpp::String("https://media.example").get());
    });
    // A reply without arguments still calls the function, which then gets an empty string: the
    // second call expected below.
    send_to_page(m_id, "savedServerUrl");
    send_to_page(m_id, "serverConnectivityResult", [](cef_list_value_t* args) {
        args->set_string(args, 0, cef_cpp::String("media.example").get());
        args->set_bool(args, 1, 1);
        args->set_string(args, 2, cef_cpp::String("https://media.example/web").get());
    });
    EXPECT_EQ(cef_sim::page_function_calls(m_id, "", "_onSavedServerUrl"),
              (Calls{{"\"https://media.example\""}, {"\"\""}}));
    EXPECT_EQ(cef_sim::page_function_calls(m_id, "", "_onServerConnectivityResult"),
              (Calls{{"\"media.example\"", "true", "\"https://media.example/web\""}}));
    EXPECT_TRUE(cef_sim::unhandled_renderer_messages(m_id).empty());
}

TEST_F(RenderMessages, RepliesToAPageWithoutTheFunctionAreHandledQuietly) {
    set("_onSavedServerUrl", std::string("not a function"));
    send_to_page(m_id, "savedServerUrl", [](cef_list_value_t* args) {
        args->set_string(args, 0, cef_cpp::String("https://media.example").get());
    });
    // This function was never defined, while the one above is a string; both replies must still
    // count as handled.
    send_to_page(m_id, "serverConnectivityResult");
    EXPECT_EQ(cef_sim::page_value(m_id, "", "_onSavedServerUrl"), "\"not a function\"");
    EXPECT_TRUE(cef_sim::unhandled_renderer_messages(m_id).empty());
    EXPECT_TRUE(received().empty());

    // An unknown name does land in the list, so the empty list above means something.
    send_to_page(m_id, "somethingElse");
    EXPECT_EQ(cef_sim::unhandled_renderer_messages(m_id), Lines{"somethingElse"});
}

TEST_F(RenderMessages, WithoutAFocusedSelectTheAnswerHasNoPosition) {
    send_to_page(m_id, "getPopupOptions");
    set("document", JsObject{});
    set("document.activeElement", JsObject{});
    set("document.activeElement.tagName", std::string("INPUT"));
    send_to_page(m_id, "getPopupOptions");
    // The fields are the labels, the selected index, the indexes of the enabled options, left,
    // bottom, and a flag that is 1 when the position is known.
    EXPECT_EQ(received(), (Lines{"popupOptions [[] i-1 [] i0 i0 i0]",
                                 "popupOptions [[] i-1 [] i0 i0 i0]"}));
}

TEST_F(RenderMessages, AFocusedSelectIsDescribedWithItsEnabledOptions) {
    focus_select({"Auto", "1080p", "720p", "480p"}, 1);
    const std::string options = "document.activeElement.options.";
    set(options + "1.disabled", false);
    set(options + "1.parentNode", JsObject{});
    set(options + "1.parentNode.tagName", std::string("OPTGROUP"));
    set(options + "1.parentNode.disabled", false);
    set(options + "2.parentNode", JsObject{});
    set(options + "2.parentNode.tagName", std::string("OPTGROUP"));
    set(options + "2.parentNode.disabled", true);
    set(options + "3.disabled", true);
    send_to_page(m_id, "getPopupOptions");
    // Option 0 has no disabled member and option 1 has false ones, so both are enabled; option 2
    // is disabled through its group and option 3 by itself. All four labels are still sent, so the
    // indexes count positions in the full list. 12.7 and 40.2 lose their fractions.
    EXPECT_EQ(received(),
              Lines{"popupOptions [[s\"Auto\" s\"1080p\" s\"720p\" s\"480p\"] i1 [i0 i1] i12 i40 i1]"});
}

TEST_F(RenderMessages, OddOptionValuesReadAsEmptyLabelsAndMissingIndexes) {
    focus_select({"One", "Two"}, 0);
    set("document.activeElement.options.1.text", 2);
    set("document.activeElement.selectedIndex", std::string("first"));
    send_to_page(m_id, "getPopupOptions");
    // A text that is not a string gives an empty label, not "2", and the option keeps its place
    // and stays enabled. A selectedIndex that is not a number gives -1.
    EXPECT_EQ(received(), Lines{"popupOptions [[s\"One\" s\"\"] i-1 [i0 i1] i12 i40 i1]"});
}

TEST_F(RenderMessages, ASelectThatCannotBeMeasuredIsAnsweredWithoutAPosition) {
    focus_select({"One"}, 0);
    set("box", std::string("no box"));
    // First the measurement returns a string, then there is no function to call. Either way the
    // labels and the selection are dropped too, not just the position.
    send_to_page(m_id, "getPopupOptions");
    set("document.activeElement.getBoundingClientRect", nullptr);
    send_to_page(m_id, "getPopupOptions");
    EXPECT_EQ(received(), (Lines{"popupOptions [[] i-1 [] i0 i0 i0]",
                                 "popupOptions [[] i-1 [] i0 i0 i0]"}));
}

}  // namespace
}  // namespace crv::cef
