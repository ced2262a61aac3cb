// The window placement the run keeps: what is saved at exit, and which window
// sizes reach the browsers.
#include <gtest/gtest.h>

#include "app/exit_geometry.h"
#include "app/window_sync.h"

namespace crv::app {
namespace {

using config::WindowGeometry;
using platform_abi::WindowPosition;
using platform_abi::WindowStateSnapshot;

// In order: position, physical size, logical size, scale, maximised. 1600 x 900 at 1.25 is 1280 x
// 720. Position, sizes and scale all differ from normal_window(), so a field taken from the wrong
// source shows.
const WindowGeometry kSaved{40, 30, 1600, 900, 1280, 720, 1.25F, false};

// A consistent baseline, 1000 x 600 at scale 2 giving 2000 x 1200, from which each test changes
// only what it is about.
WindowStateSnapshot normal_window() {
    WindowStateSnapshot now;
    now.size_known = true;
    now.logical_width = 1000;
    now.logical_height = 600;
    now.physical_width = 2000;
    now.physical_height = 1200;
    now.scale = 2.0F;
    now.position = WindowPosition{12, 34};
    return now;
}

// In both states the window's current 2000 x 1200 must not replace the saved sizes, or leaving the
// state after a restart would have no normal size to go back to.
TEST(ExitGeometry, FullscreenAndMaximisedKeepTheLastNormalPlacement) {
    WindowStateSnapshot fullscreen = normal_window();
    fullscreen.fullscreen = true;
    fullscreen.maximized = true;  // fullscreen wins: the flag comes from the notification
    WindowGeometry expected = kSaved;
    EXPECT_EQ(exit_geometry(kSaved, fullscreen, false), expected);
    expected.maximized = true;
    EXPECT_EQ(exit_geometry(kSaved, fullscreen, true), expected);

    WindowStateSnapshot maximised = normal_window();
    maximised.maximized = true;
    // The expectation still has maximized set from above: outside fullscreen the snapshot's own
    // flag decides, although the last argument is false.
    EXPECT_EQ(exit_geometry(kSaved, maximised, false), expected);
}

TEST(ExitGeometry, ANormalWindowSavesItsSizesAndPosition) {
    // The last argument is true here and still the result is not maximised, since it counts only
    // for a fullscreen window.
    EXPECT_EQ(exit_geometry(kSaved, normal_window(), true),
              (WindowGeometry{12, 34, 2000, 1200, 1000, 600, 2.0F, false}));

    // A missing position is saved as -1,-1 and a scale of 0 as 1, while the sizes are taken as
    // they are and not recomputed.
    WindowStateSnapshot unplaced = normal_window();
    unplaced.position.reset();
    unplaced.scale = 0.0F;
    EXPECT_EQ(exit_geometry(kSaved, unplaced, false),
              (WindowGeometry{-1, -1, 2000, 1200, 1000, 600, 1.0F, false}));
}

// No value means there is nothing new to save. One zero dimension is enough for that.
TEST(ExitGeometry, AWindowOfUnknownOrEmptySizeChangesNothing) {
    WindowStateSnapshot unknown = normal_window();
    unknown.size_known = false;
    WindowStateSnapshot empty = normal_window();
    empty.physical_height = 0;
    EXPECT_EQ(exit_geometry(kSaved, unknown, false), std::nullopt);
    EXPECT_EQ(exit_geometry(kSaved, empty, false), std::nullopt);
}

TEST(WindowSync, OnlyCompleteNewSizesReachTheBrowsers) {
    const WindowStateSnapshot now = normal_window();
    const SyncedSize size{1000, 600, 2000, 1200};
    EXPECT_EQ(size_to_sync(now, std::nullopt), size);
    EXPECT_EQ(size_to_sync(now, size), std::nullopt);
    // A difference of a single physical pixel, 1199 against 1200, already counts as a new size.
    EXPECT_EQ(size_to_sync(now, SyncedSize{1000, 600, 2000, 1199}), size);

    struct Row {
        const char* what;
        void (*change)(WindowStateSnapshot&);
    };
    // Each row spoils one field of a complete snapshot, so each condition is tested alone. No
    // earlier size is passed, so an equal size cannot be the reason for the refusal.
    const Row incomplete[] = {
        {"size unknown", [](WindowStateSnapshot& s) { s.size_known = false; }},
        {"no logical width", [](WindowStateSnapshot& s) { s.logical_width = 0; }},
        {"negative logical height", [](WindowStateSnapshot& s) { s.logical_height = -5; }},
        {"no physical width", [](WindowStateSnapshot& s) { s.physical_width = 0; }},
        {"no physical height", [](WindowStateSnapshot& s) { s.physical_height = 0; }},
    };
    for (const Row& row : incomplete) {
        WindowStateSnapshot snapshot = normal_window();
        row.change(snapshot);
        EXPECT_EQ(size_to_sync(snapshot, std::nullopt), std::nullopt) << row.what;
    }
}

}  // namespace
}  // namespace crv::app
