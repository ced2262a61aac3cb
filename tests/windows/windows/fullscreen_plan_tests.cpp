// Fullscreen transitions as decisions: the requests to the player in order,
// the freeze of the main layer, and the maximised state kept across.
#include "platform_abi/fullscreen_plan.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace crv::platform_abi {
namespace {

// Flattens a plan into one line so that a single comparison covers the three flags, the requests
// and their order. Each request brings its own leading space, so a plan without requests ends
// right at the bar, as the expected texts do.
std::string describe(const FullscreenPlan& plan) {
    std::string text = fmt::format("end_freeze={} freeze={} maximized_before={} |", plan.end_freeze, plan.freeze,
                                   plan.maximized_before);
    for (const PlayerRequest& request : plan.requests) {
        // A cycle request is written without a property or value; requests of another kind are
        // written as a pair, such as "fullscreen=true".
        text += request.kind == PlayerRequest::Kind::CycleFullscreen
                    ? std::string(" cycle fullscreen")
                    : fmt::format(" {}={}", request.property, request.value);
    }
    return text;
}

// Rows are filled by position and the facts are bare true and false values, so reordering the
// fields of FullscreenFacts would change what the rows mean without a compile error.
struct Row {
    const char* name;
    FullscreenFacts facts;
    const char* plan;
};

// Order matters in the expected texts: entering clears the minimised state before asking for
// fullscreen, and leaving asks for the maximised state last. A toggle replaces the fullscreen
// property with a cycle request. A leftover freeze ends only in the rows where the frame already
// matches the player's state.
TEST(FullscreenPlan, RequestsFreezeAndTheMaximisedStateForEachCase) {
    // Fields: on, toggle, player_fullscreen, frozen, frameless, zoomed, iconic, maximized_before.
    const Row rows[] = {
        {"enter from a normal window", {true, false, false, false, false, false, false, false}, "end_freeze=false freeze=true maximized_before=false | window-minimized=false fullscreen=true"},
        {"enter from a maximised window", {true, false, false, false, false, true, false, false}, "end_freeze=false freeze=true maximized_before=true | window-minimized=false fullscreen=true"},
        {"leave, was maximised", {false, false, true, false, true, false, false, true}, "end_freeze=false freeze=true maximized_before=false | fullscreen=false window-maximized=true"},
        {"leave, was normal", {false, false, true, false, true, false, false, false}, "end_freeze=false freeze=true maximized_before=false | fullscreen=false"},
        {"enter from a minimised window keeps the main layer",
         {true, false, false, false, false, false, true, false},
         "end_freeze=false freeze=false maximized_before=false | window-minimized=false fullscreen=true"},
        {"already fullscreen: nothing", {true, false, true, false, true, false, false, false}, "end_freeze=false freeze=false maximized_before=false |"},
        {"already fullscreen with a leftover freeze", {true, false, true, true, true, false, false, true}, "end_freeze=true freeze=false maximized_before=true |"},
        {"already fullscreen, frame not gone yet: the freeze stays", {true, false, true, true, false, false, false, false}, "end_freeze=false freeze=false maximized_before=false |"},
        {"already windowed with a leftover freeze", {false, false, false, true, false, false, false, false}, "end_freeze=true freeze=false maximized_before=false |"},
        {"toggle in from a maximised window", {true, true, false, false, false, true, false, false}, "end_freeze=false freeze=true maximized_before=true | window-minimized=false cycle fullscreen"},
        {"toggle out, was maximised", {false, true, true, false, true, false, false, true}, "end_freeze=false freeze=true maximized_before=false | cycle fullscreen window-maximized=true"},
    };
    for (const Row& row : rows) {
        // The plan text is compared by content, since one side is a std::string. A mismatch
        // reports the row's name and the loop goes on to the next row.
        EXPECT_EQ(describe(plan_fullscreen(row.facts)), row.plan) << row.name;
    }
}

// Maximised -> fullscreen -> windowed returns maximised; the remembered flag
// is used once.
TEST(FullscreenPlan, AMaximisedWindowReturnsMaximisedOnce) {
    FullscreenFacts facts;
    facts.on = true;
    facts.zoomed = true;
    const FullscreenPlan entered = plan_fullscreen(facts);
    // Stops the test here if the flag was not remembered, as the steps below depend on it.
    ASSERT_TRUE(entered.maximized_before);

    // Clears the facts of the entry, zoomed among them, so that the remembered flag is the only
    // thing that can cause the maximise request below.
    facts = {};
    facts.on = false;
    facts.player_fullscreen = true;
    facts.maximized_before = entered.maximized_before;
    const FullscreenPlan left = plan_fullscreen(facts);
    // Looks at the last request because the window has to leave fullscreen before it is maximised.
    EXPECT_EQ(left.requests.back(), (PlayerRequest{PlayerRequest::Kind::Flag, "window-maximized", true}));
    EXPECT_FALSE(left.maximized_before);

    // Feeds the cleared flag back in. The one request left is then the one for leaving fullscreen,
    // as in the row "leave, was normal".
    facts.player_fullscreen = true;
    facts.maximized_before = left.maximized_before;
    EXPECT_EQ(plan_fullscreen(facts).requests.size(), 1U) << "a second leave does not maximise";
}

}  // namespace
}  // namespace crv::platform_abi
