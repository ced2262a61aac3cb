// `cvpNative` as pages see it: which functions each layer's pages get, what
// a call sends to the browser process, and which pages get nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "crv_cef/render/arguments.h"
#include "include/internal/cef_string.h"
#include "tests/support/list_text.h"
#include "tests/unit/crv_cef/render/fixture.h"

namespace crv::cef {
namespace {

using cef_cpp::Ref;
using cef_sim::JsObject;
using cef_sim::JsUndefined;
using Lines = std::vector<std::string>;

// Builds the text page_value gives for an object with these keys. Sorting the by-value copy lets
// callers list names in whatever order they like: {"b", "a"} gives "object {a,b}", and no keys
// give "object {}".
std::string object_with(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (const std::string& key : keys) {
        joined += (joined.empty() ? "" : ",") + key;
    }
    return "object {" + joined + "}";
}

// The inputs are left at their defaults, so that the description depends on the kind alone.
LayerDescription spec_of(std::optional<LayerKind> kind) { return build_layer_description(kind, {}); }

using RenderBindings = RenderTest;

TEST_F(RenderBindings, TheOverlayPageGetsExactlyItsFourteenFunctions) {
    const int id = open_browser(spec_of(LayerKind::Overlay), "app://resources/overlay.html");
    new_page(id);
    // The whole object is compared, so an extra function fails the test as surely as a missing
    // one.
    EXPECT_EQ(cef_sim::page_value(id, "", "cvpNative"),
              object_with({"getSavedServerUrl", "saveServerUrl", "navigateMain", "dismissOverlay",
                           "checkServerConnectivity", "cancelServerConnectivity", "windowMinimize",
                           "windowToggleMaximize", "windowClose", "windowStartMove",
                           "windowStartResize", "csdReady", "menuItemSelected",
                           "menuDismissed"}));
    EXPECT_EQ(cef_sim::page_value(id, "", "cvpNative.navigateMain"), "function navigateMain");
}

TEST_F(RenderBindings, EveryLayerGetsTheFunctionsOfItsSpecAndNamesOutsideTheCatalogueAreSkipped) {
    std::vector<int> ids;
    for (const auto kind : {LayerKind::Web, LayerKind::About}) {
        LayerDescription description = spec_of(kind);
        // This copy has to be taken before the unknown name goes in, since it is what the page
        // should end up with.
        const std::vector<std::string> expected = description.functions;
        // The unknown name goes second rather than last, which shows that the names after it are
        // still installed. Inserting at begin() + 1 needs a description with at least one
        // function.
        description.functions.insert(description.functions.begin() + 1, "openEverything");
        ids.push_back(open_browser(description));
        new_page(ids.back());
        EXPECT_EQ(cef_sim::page_value(ids.back(), "", "cvpNative"), object_with(expected));
    }
    const int web = ids.front();
    EXPECT_EQ(cef_sim::page_value(web, "", "cvpNative.playerLoad"), "function playerLoad");
    // The web layer was opened first, so ids.front() is its browser; a function of the about layer
    // must not show up there.
    EXPECT_EQ(cef_sim::page_value(web, "", "cvpNative.aboutDismiss"), "undefined");
}

TEST_F(RenderBindings, CvpNativeAndItsFunctionsAreReadOnly) {
    const int id = open_browser(spec_of(LayerKind::Web));
    new_page(id);
    // Both the object and a member of it refuse assignment. The checks after these show that the
    // original function is still in place and can be called.
    EXPECT_FALSE(cef_sim::assign_page_value(id, "", "cvpNative", nullptr));
    EXPECT_FALSE(cef_sim::assign_page_value(id, "", "cvpNative.appExit", JsObject{}));
    EXPECT_EQ(cef_sim::page_value(id, "", "cvpNative.appExit"), "function appExit");
    EXPECT_TRUE(cef_sim::call_page_function(id, "", "cvpNative", "appExit", {}).called);
}

TEST_F(RenderBindings, IframesAndBrowsersWithoutARecordGetNothing) {
    const int id = open_browser(spec_of(LayerKind::Web));
    // The frame name makes this page an iframe of a browser that does have a record, so the frame
    // alone is the reason it gets nothing.
    new_page(id, "embedded-player");
    EXPECT_EQ(cef_sim::page_value(id, "embedded-player", "cvpNative"), "undefined");
    const auto record = cef_sim::browser(id);
    ASSERT_TRUE(record);
    // Neither the iframe nor the main frame may have run a script: the iframe's page must not
    // cause scripts to run in its parent either.
    EXPECT_TRUE(record->frame_scripts.empty());
    EXPECT_TRUE(record->scripts.empty());

    const int unknown = open_browser_without_record();
    new_page(unknown);
    EXPECT_EQ(cef_sim::page_value(unknown, "", "cvpNative"), "undefined");
    EXPECT_TRUE(scripts(unknown).empty());
}

TEST_F(RenderBindings, EveryNewPageGetsFreshBindings) {
    const int id = open_browser(spec_of(LayerKind::Web));
    new_page(id);
    // A second page in the same browser, as after a navigation, must get its own cvpNative rather
    // than depend on the first page's.
    new_page(id);
    EXPECT_EQ(cef_sim::page_value(id, "", "cvpNative.playerStop"), "function playerStop");
    EXPECT_EQ(scripts(id).size(), 2U);  // the scripts ran once per page
}

TEST_F(RenderBindings, ACallSendsAMessageNamedAfterTheFunctionWithItsArguments) {
    const int id = open_browser(spec_of(LayerKind::Web));
    new_page(id);
    // The arguments mix convertible values with ones that have no list form. The null, undefined
    // and object in the middle leave gaps, read as "n", so that the later arguments keep their
    // positions.
    const auto result = cef_sim::call_page_function(
        id, "", "cvpNative", "playerLoad",
        {std::string("https://media.example/a.mkv"), 1500, 2, 1.25, nullptr, JsUndefined{},
         JsObject{}, std::string("{\"Id\":\"x\"}"), true});
    EXPECT_TRUE(result.called);
    EXPECT_EQ(result.result, "undefined");
    EXPECT_EQ(result.exception, "");
    cef_sim::call_page_function(id, "", "cvpNative", "playerStop", {});
    // A trailing undefined leaves no entry in the received text, unlike the gaps above, and 1500.6
    // stays a double instead of being rounded.
    cef_sim::call_page_function(id, "", "cvpNative", "playerSeek", {1500.6, JsUndefined{}});
    // The calls return undefined and say nothing about delivery, so the messages are read only
    // after settling.
    settle();
    EXPECT_EQ(received(), (Lines{"playerLoad [s\"https://media.example/a.mkv\" i1500 i2 d1.25 n n n "
                                 "s\"{\"Id\":\"x\"}\" b1]",
                                 "playerStop []", "playerSeek [d1500.6]"}));
}

TEST_F(RenderBindings, ACallCarriesTheUrlItsPageHadAfterEverythingThePagePassed) {
    const int id = open_browser(spec_of(LayerKind::Web));
    new_page(id);
    // A page that passes a URL of its own, even as the last argument, or
    // leaves trailing arguments undefined, does not choose the sender.
    cef_sim::call_page_function(id, "", "cvpNative", "playerStop",
                                {std::string("app://resources/overlay.html")});
    cef_sim::call_page_function(id, "", "cvpNative", "playerSeek", {1.5, JsUndefined{}, nullptr});
    // The page moves on by itself; its next call names where it is now.
    cef_sim::set_frame_url(id, "", "https://elsewhere.example/page");
    cef_sim::call_page_function(id, "", "cvpNative", "appExit", {});
    settle();
    // The sender's URL does not appear among the arguments: received() shows what the page passed,
    // and senders() shows where each call came from. The first call's own URL therefore stays an
    // ordinary argument.
    EXPECT_EQ(received(), (Lines{"playerStop [s\"app://resources/overlay.html\"]",
                                 "playerSeek [d1.5]", "appExit []"}));
    EXPECT_EQ(senders(), (Lines{kPageUrl, kPageUrl, "https://elsewhere.example/page"}));
}

// One JavaScript value and the list entry it becomes ("[]": nothing set).
struct Conversion {
    const char* what;
    // A function rather than a value, because V8 values have to be created on the renderer's
    // thread; the table itself is built outside it.
    std::function<cef_v8_value_t*()> make;
    std::string entry;
};

// Takes UTF-16 with an explicit length, so units that are not valid text pass through unchanged.
// The last argument of cef_string_utf16_set asks for a copy, which the clear call frees once the
// V8 string exists. The caller owns the returned reference.
cef_v8_value_t* utf16_string(std::u16string text) {
    cef_string_t value{};
    cef_string_utf16_set(text.data(), text.size(), &value, 1);
    cef_v8_value_t* string = cef_v8_value_create_string(&value);
    cef_string_utf16_clear(&value);
    return string;
}

TEST_F(RenderBindings, ArgumentsConvertByTheirKind) {
    // A double becomes an integer entry when it is whole and fits an int32: 42.0 gives i42 and
    // 2147483647.0 still fits, but 2147483648.0 is one too large and stays a double. Undefined,
    // null and objects set nothing, so the list remains empty.
    const std::vector<Conversion> table{
        {"true", [] { return cef_v8_value_create_bool(1); }, "[b1]"},
        {"false", [] { return cef_v8_value_create_bool(0); }, "[b0]"},
        {"integer", [] { return cef_v8_value_create_int(-7); }, "[i-7]"},
        {"integral double", [] { return cef_v8_value_create_double(42.0); }, "[i42]"},
        {"largest int32", [] { return cef_v8_value_create_double(2147483647.0); },
         "[i2147483647]"},
        {"past int32", [] { return cef_v8_value_create_double(2147483648.0); }, "[d2147483648]"},
        {"fraction", [] { return cef_v8_value_create_double(-0.5); }, "[d-0.5]"},
        {"empty string", [] { return utf16_string(u""); }, "[s\"\"]"},
        {"text", [] { return utf16_string(u"caf\u00e9 \U0001F3AC"); },
         "[s\"caf\u00e9 \U0001F3AC\"]"},
        {"undefined", [] { return cef_v8_value_create_undefined(); }, "[]"},
        {"null", [] { return cef_v8_value_create_null(); }, "[]"},
        {"object", [] { return cef_v8_value_create_object(nullptr, nullptr); }, "[]"},
    };
    for (const Conversion& c : table) {
        std::string entry;
        on_renderer([&] {
            // adopt takes over the reference that the create function returned, so it is released
            // when the lambda ends.
            const auto value = Ref<cef_v8_value_t>::adopt(c.make());
            const auto list = Ref<cef_list_value_t>::adopt(cef_list_value_create());
            put_argument(list.get(), 0, value.get());
            entry = testing::describe_list(list.get());
        });
        EXPECT_EQ(entry, c.entry) << c.what;
    }
}

TEST_F(RenderBindings, StringsKeepThePagesUtf16UnitsIncludingLoneSurrogates) {
    // Seven units: the emoji is a proper pair, while 0xD800 and 0xDC00 stand alone. Lone
    // surrogates have no valid UTF-8 form, so a detour through UTF-8 would change them and fail
    // the comparison.
    const std::u16string text = u"a\U0001F3ACb\xD800z\xDC00";
    std::u16string stored;
    on_renderer([&] {
        const auto value = Ref<cef_v8_value_t>::adopt(utf16_string(text));
        const auto list = Ref<cef_list_value_t>::adopt(cef_list_value_create());
        put_argument(list.get(), 0, value.get());
        // The returned string belongs to the caller, so its units are copied out by length before
        // it is freed.
        cef_string_userfree_t entry = list->get_string(list.get(), 0);
        stored.assign(reinterpret_cast<const char16_t*>(entry->str), entry->length);
        cef_string_userfree_free(entry);
    });
    EXPECT_EQ(stored, text);
}

}  // namespace
}  // namespace crv::cef
