// The compositor's decisions, driven through a fake device: which frames the
// main layer shows, stacking, popups, what failed calls leave behind, and
// that everything the device made is released again.
#include "windows/layer_compositor.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/windows/windows/fake_composition_device.h"
#include "tests/windows/windows/log_lines.h"
#include "tests/windows/windows/paint.h"

namespace crv::windows {
namespace {

namespace pa = platform_abi;
using testing::FakeDeviceState;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::Paint;
using testing::texture_handle;
using Lines = std::vector<std::string>;

// Tests read the fake's journal, where v and s numbers count visuals and swap chains in creation
// order and are not reused. A layer normally takes two visuals, its own and then its popup's, so
// three layers made in a row are v1, v3 and v5, with popups v2, v4 and v6.
class LayerCompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake is built around m_device, so a test can make calls fail and read the journal
        // while the compositor owns the device. ASSERT keeps the test body from running if there
        // is no device.
        ASSERT_TRUE(m_compositor.ensure_device([this] { return testing::make_fake_device(m_device); }));
    }
    void TearDown() override {
        // The compositor is still alive during TearDown, so its visuals, swap chains and textures
        // would count as live without this release.
        m_compositor.release_all();
        EXPECT_EQ(m_device->live(), 0) << "objects of the device were not released";
    }
    // A layer, with the calls that made it forgotten.
    pa::LayerHandle layer() {
        // take_journal also empties the journal, so later expectations start after creation. The
        // check below is an EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        const pa::LayerHandle made = m_compositor.create_layer();
        EXPECT_NE(made, nullptr);
        m_device->take_journal();
        return made;
    }
    bool present(pa::LayerHandle layer, std::int32_t width, std::int32_t height) {
        // The compositor gets no separate size argument; the frame's size reaches it through the
        // handle alone.
        return m_compositor.present(layer, texture_handle(width, height));
    }

    testing::LogLines m_log;
    // Members are destroyed in reverse order, so the device state, like the log and m_scale,
    // outlives the compositor that is declared last.
    std::shared_ptr<FakeDeviceState> m_device = std::make_shared<FakeDeviceState>();
    float m_scale = 1.0F;
    // The scale is read through the callback when needed, so a test can change m_scale after
    // construction and the compositor sees the new value.
    LayerCompositor m_compositor{[this] { return m_scale; }};
};

// The popup visual is joined to its layer before the layer goes onto the root, and each creation
// ends in its own commit. A dash in the journal means that no sibling was named as the reference.
TEST_F(LayerCompositorTest, NewLayersGoOnTopWithTheirPopupVisualAndTheFirstIsTheMainLayer) {
    const pa::LayerHandle first = m_compositor.create_layer();
    const pa::LayerHandle second = m_compositor.create_layer();
    const Lines expected{
        "create_visual v1",
        "create_visual v2",
        "add v2 to v1 above -",
        "add v1 to root above -",
        "commit",
        "create_visual v3",
        "create_visual v4",
        "add v4 to v3 above -",
        "add v3 to root above -",
        "commit",
    };
    EXPECT_EQ(m_device->take_journal(), expected);
    // Being on top does not make a layer the main one: the second layer leaves the role with the
    // first.
    EXPECT_EQ(m_compositor.main_layer(), first);
    EXPECT_NE(second, first);
}

// While the window shrinks the browser still paints the old size for a
// while; those frames would overhang the window.
TEST_F(LayerCompositorTest, MainLayerFramesOverhangingTheClientAreaByMoreThanTwoPixelsAreDropped) {
    const pa::LayerHandle main = layer();
    const pa::LayerHandle other = layer();
    struct Row {
        std::int32_t width, height;
        bool shown;
    };
    // With an 800x600 client area, 802x602 overhangs by exactly two and passes, while 803x600 or
    // 800x603 is three over on one axis and is dropped. Smaller frames pass, and the 400x300 row
    // shows that earlier drops do not block later frames.
    const Row rows[] = {
        {800, 600, true},
        {802, 602, true},
        {803, 600, false},
        {800, 603, false},
        {400, 300, true},
        {2000, 2000, false},
    };
    m_compositor.client_size_changed(800, 600, false);
    for (const Row& row : rows) {
        EXPECT_EQ(present(main, row.width, row.height), row.shown) << row.width << "x" << row.height;
        // Only the main layer follows the window's size.
        EXPECT_TRUE(present(other, row.width, row.height)) << row.width << "x" << row.height;
    }
}

// Without a reported client size there is nothing to measure an overhang against, so even
// 5000x3000 goes through.
TEST_F(LayerCompositorTest, BeforeTheFirstSizeReportEveryFrameIsShown) {
    EXPECT_TRUE(present(layer(), 5000, 3000));
}

// The main layer presents through s1 and the overlay through s2. Freezing discards s1, which is
// why the frame that ends the second freeze needs a new chain, s3, instead of a resize.
TEST_F(LayerCompositorTest, AFreezeBlanksTheMainLayerUntilAFrameOfAnotherSizeArrives) {
    const pa::LayerHandle main = layer();
    const pa::LayerHandle overlay = layer();
    m_compositor.client_size_changed(800, 600, false);
    ASSERT_TRUE(present(main, 800, 600));
    ASSERT_TRUE(present(overlay, 800, 600));
    m_device->take_journal();

    m_compositor.freeze();
    // The main layer's content and swap chain go; the overlay keeps its own.
    EXPECT_EQ(m_device->take_journal(), (Lines{"content v1 = none", "commit"}));
    EXPECT_TRUE(m_compositor.frozen());
    m_compositor.freeze();
    EXPECT_TRUE(m_device->take_journal().empty()) << "a second freeze changes nothing";

    // The freeze remembers 800x600, so a frame of that size is taken for one painted before the
    // change and must not end it.
    EXPECT_FALSE(present(main, 800, 600)) << "the old size";
    // 0x600 does differ from the frozen 800x600, so a frame without a real size has to be refused
    // before it can count as a new one.
    EXPECT_FALSE(m_compositor.present(main, texture_handle(0, 600))) << "no size";
    // Frames of other layers go on during a freeze and do not end it.
    EXPECT_TRUE(present(overlay, 800, 600));
    EXPECT_TRUE(m_compositor.frozen());

    m_compositor.client_size_changed(1920, 1080, true);
    EXPECT_FALSE(m_compositor.frozen()) << "a transition's size report ends it";
    m_compositor.freeze();
    ASSERT_TRUE(m_compositor.frozen());
    m_device->take_journal();
    // The frame need not match the client area, which is 1920x1080 by now: 1900x1000 ends the
    // freeze because it differs from the frozen size and does not overhang.
    EXPECT_TRUE(present(main, 1900, 1000)) << "a new size is shown and ends the freeze";
    EXPECT_FALSE(m_compositor.frozen());
    EXPECT_EQ(m_device->take_journal(),
              (Lines{"create_swap_chain s3 1900x1000", "content v1 = s3", "present s3 1900x1000", "commit"}));
}

// No frame is presented here, so the size a freeze remembers comes from the last size report and
// not from a frame. Repeating 800x600 keeps the freeze unless the report belongs to a transition;
// a change on one axis, as in 801x600 or 800x500, ends it either way.
TEST_F(LayerCompositorTest, SizeReportsEndAFreezeUnlessTheyRepeatTheFrozenSizeOutsideATransition) {
    struct Row {
        std::int32_t width, height;
        bool transition;
        bool still_frozen;
    };
    const Row rows[] = {
        {800, 600, false, true},
        {800, 600, true, false},
        {801, 600, false, false},
        {800, 500, false, false},
    };
    for (const Row& row : rows) {
        m_compositor.client_size_changed(800, 600, false);
        m_compositor.freeze();
        m_compositor.client_size_changed(row.width, row.height, row.transition);
        EXPECT_EQ(m_compositor.frozen(), row.still_frozen) << row.width << "x" << row.height << " " << row.transition;
        // The first row leaves the compositor frozen, and the 800x600 report that opens the next
        // row would not end that, so the freeze is ended by hand to keep rows independent.
        m_compositor.end_freeze();
    }
}

// A frame of the same size reuses the chain, and another size resizes it. If resizing fails, the
// old chain is taken off the visual and a new one is made within the same call, so the frame is
// still shown.
TEST_F(LayerCompositorTest, SwapChainsFollowTheFrameSizeAndAreRemadeWhenResizingFails) {
    const pa::LayerHandle main = layer();
    ASSERT_TRUE(present(main, 640, 360));
    ASSERT_TRUE(present(main, 640, 360));
    ASSERT_TRUE(present(main, 1280, 720));
    // The number is how many calls will fail. An optional third argument, used in later tests,
    // lets that many calls succeed first.
    m_device->fail("resize_swap_chain", 1);
    ASSERT_TRUE(present(main, 800, 450));
    const Lines expected{
        "create_swap_chain s1 640x360",
        "content v1 = s1",
        "present s1 640x360",
        "commit",
        "present s1 640x360",
        "commit",
        "resize s1 1280x720",
        "present s1 1280x720",
        "commit",
        "resize s1 failed",
        "content v1 = none",
        "create_swap_chain s2 800x450",
        "content v1 = s2",
        "present s2 800x450",
        "commit",
    };
    EXPECT_EQ(m_device->take_journal(), expected);

    // The table's resize acts only on a layer that has a swap chain, and
    // only with a real size.
    m_compositor.resize(main, {0, 450});
    // The journal below holds this resize alone, so the zero width before it was ignored without
    // even a commit.
    m_compositor.resize(main, {1024, 576});
    EXPECT_EQ(m_device->take_journal(), (Lines{"resize s2 1024x576", "commit"}));
    // This layer has presented nothing and so has no swap chain; the resize does not create one
    // early.
    const pa::LayerHandle fresh = layer();
    m_compositor.resize(fresh, {1024, 576});
    EXPECT_TRUE(m_device->take_journal().empty());
}

// A failed call drops the frame; the layer goes on, and the next frame tries again.
TEST_F(LayerCompositorTest, FailedCallsDropTheFrameAndTheNextFrameTriesAgain) {
    const pa::LayerHandle main = layer();
    m_device->fail("open_shared_texture", 1);
    EXPECT_FALSE(present(main, 640, 360));
    m_device->fail("create_swap_chain", 1);
    EXPECT_FALSE(present(main, 640, 360));
    m_device->fail("copy_and_present", 1);
    EXPECT_FALSE(present(main, 640, 360));
    EXPECT_TRUE(present(main, 640, 360));
    EXPECT_TRUE(m_log.wait_for("OpenSharedResource1 failed: not shared"));
    EXPECT_TRUE(m_log.wait_for("CreateSwapChainForComposition failed: no swap chain"));
    EXPECT_TRUE(m_log.wait_for("GetBuffer failed: no buffer"));
    // A missing texture and a missing layer are both refused with false.
    EXPECT_FALSE(m_compositor.present(main, nullptr));
    EXPECT_FALSE(m_compositor.present(nullptr, texture_handle(640, 360)));
}

// Hiding drops the swap chain along with the content, so the frame after showing is presented
// through a new chain, s2, although its size is unchanged.
TEST_F(LayerCompositorTest, AHiddenLayerShowsNothingUntilItsNextFrameAfterShowing) {
    const pa::LayerHandle main = layer();
    ASSERT_TRUE(present(main, 640, 360));
    m_device->take_journal();
    m_compositor.set_visible(main, false);
    EXPECT_EQ(m_device->take_journal(), (Lines{"content v1 = none", "commit"}));
    // A hidden layer refuses the frame and makes no device call for it; the journal read after
    // showing has no trace of this attempt.
    EXPECT_FALSE(present(main, 640, 360));
    m_compositor.set_visible(main, false);
    m_compositor.set_visible(main, true);
    EXPECT_EQ(m_device->take_journal(), (Lines{"commit"})) << "showing alone brings back no frame";
    EXPECT_TRUE(present(main, 640, 360));
    EXPECT_EQ(m_device->take_journal(),
              (Lines{"create_swap_chain s2 640x360", "content v1 = s2", "present s2 640x360", "commit"}));
}

TEST_F(LayerCompositorTest, RestackingOrdersTheNamedLayersBottomFirstAndTheBottomOneBecomesTheMainLayer) {
    const pa::LayerHandle web = layer();      // v1
    const pa::LayerHandle overlay = layer();  // v3
    const pa::LayerHandle about = layer();    // v5
    // web is named twice and its first mention decides, giving overlay, web, about from bottom to
    // top.
    const pa::LayerHandle order[] = {overlay, web, about, web};
    m_compositor.restack(order);
    // The layers come off the root before any goes back. The first is then added below everything,
    // and each later one directly above the one before it.
    const Lines expected{
        "remove v1 from root",
        "remove v3 from root",
        "remove v5 from root",
        "add v3 to root below -",
        "add v1 to root above v3",
        "add v5 to root above v1",
        "commit",
    };
    EXPECT_EQ(m_device->take_journal(), expected);
    EXPECT_EQ(m_compositor.stack(), (std::vector<pa::LayerHandle>{overlay, web, about}));
    EXPECT_EQ(m_compositor.main_layer(), overlay);

    // A layer that cannot be added stays out, and the next goes above the
    // last one that was.
    m_device->fail("add_visual", 1);
    const pa::LayerHandle again[] = {web, overlay, about};
    m_compositor.restack(again);
    // web (v1) fails to go in as the bottom layer, so overlay (v3) takes the bottom place with no
    // sibling as reference. The removals follow creation order, not the stack order left by the
    // previous restack.
    EXPECT_EQ(m_device->take_journal(),
              (Lines{"remove v1 from root", "remove v3 from root", "remove v5 from root", "add v3 to root below -",
                     "add v5 to root above v3", "commit"}));
    EXPECT_EQ(m_compositor.stack(), (std::vector<pa::LayerHandle>{overlay, about}));
    EXPECT_TRUE(m_log.wait_for("restack AddVisual failed: cannot add"));

    // An empty list takes every layer off the window and keeps the main layer.
    m_compositor.restack({});
    // v1 is not taken off here because its failed add had already left it off the root.
    EXPECT_EQ(m_device->take_journal(), (Lines{"remove v3 from root", "remove v5 from root", "commit"}));
    EXPECT_TRUE(m_compositor.stack().empty());
    EXPECT_EQ(m_compositor.main_layer(), overlay);
}

// The restack leaves overlay off the window, with about below web. The main role therefore goes
// from about to web, the new bottom of the stack, and then to overlay, which still exists although
// it is not stacked.
TEST_F(LayerCompositorTest, DestroyingTheMainLayerHandsTheRoleToTheBottomOfTheStackElseTheOldest) {
    const pa::LayerHandle web = layer();
    const pa::LayerHandle overlay = layer();
    const pa::LayerHandle about = layer();
    const pa::LayerHandle order[] = {about, web};
    m_compositor.restack(order);
    ASSERT_EQ(m_compositor.main_layer(), about);
    ASSERT_TRUE(present(about, 640, 360));
    m_device->take_journal();

    m_compositor.destroy_layer(about);
    // The popup is emptied and detached before its layer leaves the root and loses its content.
    // One commit at the end makes the whole teardown appear at once.
    const Lines expected{"content v6 = none", "remove v6 from v5", "remove v5 from root", "content v5 = none",
                         "commit"};
    EXPECT_EQ(m_device->take_journal(), expected);
    EXPECT_EQ(m_compositor.main_layer(), web);
    EXPECT_FALSE(present(about, 640, 360)) << "a destroyed layer is no layer";

    m_compositor.destroy_layer(web);
    EXPECT_EQ(m_compositor.main_layer(), overlay) << "the stack is empty: the oldest layer left";
    m_compositor.destroy_layer(overlay);
    EXPECT_EQ(m_compositor.main_layer(), nullptr);
    // Destroying a layer a second time finds nothing to destroy and changes nothing.
    m_compositor.destroy_layer(overlay);
    // The count is zero before release_all runs in TearDown, so destroying a layer releases its
    // objects there and then.
    EXPECT_EQ(m_device->live(), 0);
}

// Scaling applies to the popup's position and not to its frames: at 1.5, the offset 100,40 becomes
// 150,60, while a 200x100 texture keeps its size. Texture and pixel popups share one swap chain,
// which is resized between them.
TEST_F(LayerCompositorTest, PopupsArePlacedInPhysicalPixelsAndShowFramesOnlyWhileShown) {
    const pa::LayerHandle main = layer();
    // Four bytes per pixel for a popup two pixels wide and three high.
    static const std::uint8_t kPixels[4 * 2 * 3] = {};
    EXPECT_FALSE(m_compositor.present_popup_texture(main, texture_handle(200, 100))) << "not shown yet";
    EXPECT_FALSE(m_compositor.present_popup_pixels(main, kPixels, 2, 3));

    m_scale = 1.5F;
    m_compositor.show_popup(main, 100, 40);
    EXPECT_TRUE(m_compositor.present_popup_texture(main, texture_handle(200, 100)));
    EXPECT_TRUE(m_compositor.present_popup_pixels(main, kPixels, 2, 3));
    // The three refused calls, for missing pixels, no width and a negative height, leave no entry
    // in the journal below.
    EXPECT_FALSE(m_compositor.present_popup_pixels(main, nullptr, 2, 3));
    EXPECT_FALSE(m_compositor.present_popup_pixels(main, kPixels, 0, 3));
    EXPECT_FALSE(m_compositor.present_popup_pixels(main, kPixels, 2, -1));
    m_compositor.hide_popup(main);
    // Moving the popup makes no commit of its own; the new offset is committed together with the
    // first frame. Hiding takes the content away and commits at once.
    const Lines expected{
        "offset v2 150,60",
        "create_swap_chain s1 200x100",
        "content v2 = s1",
        "present s1 200x100",
        "commit",
        "create_texture 2x3",
        "resize s1 2x3",
        "present s1 2x3",
        "commit",
        "content v2 = none",
        "commit",
    };
    EXPECT_EQ(m_device->take_journal(), expected);
    EXPECT_FALSE(m_compositor.present_popup_texture(main, texture_handle(200, 100)));
}

// Without its visual there is no layer; without its popup visual the layer
// works on, only without popups.
TEST_F(LayerCompositorTest, ALayerNeedsItsVisualButNotItsPopupVisual) {
    m_device->fail("create_visual", 1);
    EXPECT_EQ(m_compositor.create_layer(), nullptr);
    EXPECT_TRUE(m_log.wait_for("CreateVisual failed: no visual"));
    // A layer that fails at its first visual leaves nothing behind on the device.
    EXPECT_EQ(m_device->live(), 0);

    // The first create_visual succeeds and the second, for the popup, fails.
    m_device->fail("create_visual", 1, 1);
    const pa::LayerHandle main = m_compositor.create_layer();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(m_log.wait_for("CreateVisual(popup) failed"));
    EXPECT_EQ(m_compositor.main_layer(), main);
    EXPECT_TRUE(present(main, 640, 360));
    // Showing a popup that has no visual is accepted, but its frames are still refused.
    m_compositor.show_popup(main, 1, 1);
    EXPECT_FALSE(m_compositor.present_popup_texture(main, texture_handle(20, 20)));
}

TEST_F(LayerCompositorTest, ALayerThatCannotBeAttachedStaysDetached) {
    // The popup visual goes into the layer's visual first; the layer's
    // visual onto the root fails.
    m_device->fail("add_visual", 1, 1);
    // The caller still gets a handle, since failing to attach does not undo the layer. Destroying
    // it must then leave out the step that removes it from the root, which the journal below
    // confirms.
    const pa::LayerHandle main = m_compositor.create_layer();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(m_log.wait_for("AddVisual failed: cannot add"));
    m_device->take_journal();
    m_compositor.destroy_layer(main);
    EXPECT_EQ(m_device->take_journal(), (Lines{"content v2 = none", "remove v2 from v1", "content v1 = none", "commit"}))
        << "nothing to take off the root";
}

// The browser's UI thread presents while another thread destroys the layer:
// the destruction waits for the frame, and later frames find no layer.
TEST_F(LayerCompositorTest, ALayerDestroyedWhileItPresentsWaitsForTheFrameAndTakesNoMore) {
    const pa::LayerHandle main = layer();
    {
        std::lock_guard lock(m_device->mutex);
        // The fake will hold the next present inside the device call, so the layer can be
        // destroyed in the middle of a frame.
        m_device->hold_presents = true;
    }
    bool presented = false;
    std::thread presenting([&] { presented = present(main, 640, 360); });
    {
        std::unique_lock lock(m_device->mutex);
        // Waiting until the present is inside the device fixes the order: the destruction starts
        // only after the frame is under way.
        m_device->changed.wait(lock, [&] { return m_device->present_waiting; });
    }
    std::thread destroying([&] { m_compositor.destroy_layer(main); });
    {
        std::lock_guard lock(m_device->mutex);
        // Whether or not the destroying thread has reached the compositor by now, the frame was
        // first, so the result does not depend on thread timing.
        m_device->hold_presents = false;
        m_device->changed.notify_all();
    }
    presenting.join();
    destroying.join();
    // presented is a plain bool written by the other thread; reading it is sound because that
    // thread has been joined.
    EXPECT_TRUE(presented);
    const Lines journal = m_device->take_journal();
    // The size is asserted because the next lines index into the journal. Entries 0 and 1 create
    // the chain and set it as content, so entry 2 is the present.
    ASSERT_GE(journal.size(), 4U);
    EXPECT_EQ(journal[2], "present s1 640x360");
    EXPECT_EQ(journal.back(), "commit");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "remove v1 from root"), journal.end());
    EXPECT_FALSE(present(main, 640, 360));
    EXPECT_EQ(m_device->live(), 0);
}

TEST_F(LayerCompositorTest, ASoftwarePaintIsUploadedWholeThenOnlyItsChangedPartsAndPresented) {
    const pa::LayerHandle main = layer();
    // There is no texture yet, so the whole frame is uploaded. The temporary Paint lives until the
    // end of this statement, which keeps its pixels valid for the call.
    ASSERT_TRUE(m_compositor.present_pixels(main, Paint(4, 3, kRed).frame()));
    EXPECT_EQ(m_device->take_journal(), (Lines{"create_texture 4x3", "create_swap_chain s1 4x3", "content v1 = s1",
                                               "present s1 4x3", "commit"}));
    EXPECT_EQ(m_device->presented_by("s1"), Paint(4, 3, kRed).bgra);

    // The whole buffer is green, but only what the paint names as changed
    // is uploaded: clipped to the frame, and what lies outside it dropped.
    Paint next(4, 3, kGreen);
    // Rectangles are x, y, width, height on a 4x3 frame. The second runs from -5 to 1 on both axes
    // and is cut to one pixel at 0,0; the third is cut to the corner pixel 3,2. The fourth lies
    // outside and the last has no width, so both are dropped.
    next.dirty = {{1, 1, 2, 1}, {-5, -5, 6, 6}, {3, 2, 100, 100}, {10, 10, 1, 1}, {2, 0, 0, 3}};
    ASSERT_TRUE(m_compositor.present_pixels(main, next.frame()));
    EXPECT_EQ(m_device->take_journal(),
              (Lines{"update_texture 4x3 1,1 2x1 0,0 1x1 3,2 1x1", "present s1 4x3", "commit"}));
    // The expected picture stays red except for the three uploaded parts; uploading the whole
    // buffer would have turned it green throughout.
    Paint shown(4, 3, kRed);
    shown.fill({1, 1, 2, 1}, kGreen).fill({0, 0, 1, 1}, kGreen).fill({3, 2, 1, 1}, kGreen);
    EXPECT_EQ(m_device->presented_by("s1"), shown.bgra);
}

// Both sizes hold 12 pixels, so a comparison of buffer sizes would miss the change; width and
// height have to be compared.
TEST_F(LayerCompositorTest, ASoftwarePaintOfANewSizeIsUploadedWholeIntoANewTexture) {
    const pa::LayerHandle overlay = layer();
    ASSERT_TRUE(m_compositor.present_pixels(overlay, Paint(4, 3, kRed).frame()));
    m_device->take_journal();
    // Its changed parts do not matter: the texture of the old size is gone.
    Paint wider(6, 2, kBlue);
    wider.dirty = {{0, 0, 1, 1}};
    ASSERT_TRUE(m_compositor.present_pixels(overlay, wider.frame()));
    EXPECT_EQ(m_device->take_journal(),
              (Lines{"create_texture 6x2", "resize s1 6x2", "present s1 6x2", "commit"}));
    EXPECT_EQ(m_device->presented_by("s1"), Paint(6, 2, kBlue).bgra);
    // Going back to the first size is again a whole upload, because a layer keeps one texture and
    // not one per size.
    Paint back(4, 3, kGreen);
    back.dirty = {{0, 0, 1, 1}};
    ASSERT_TRUE(m_compositor.present_pixels(overlay, back.frame()));
    EXPECT_EQ(m_device->presented_by("s1"), Paint(4, 3, kGreen).bgra);
    // Three textures were made by now, so a count of one shows that the replaced ones were
    // released.
    EXPECT_EQ(m_device->live(), 2 + 1 + 1) << "the layer's two visuals, one swap chain, one texture";
}

TEST_F(LayerCompositorTest, SoftwarePaintsWithoutPixelsOrAShowableSizeAreRefusedWithoutTouchingTheDevice) {
    const pa::LayerHandle main = layer();
    const Paint good(4, 3, kRed);
    struct Row {
        const char* what;
        pa::PixelFrame frame;
    };
    // Direct3D 11 allows at most 16384 pixels per texture side, so 16385 is the first size
    // refused. The buffer holds only 4x3 pixels, so these sizes must be rejected before any pixel
    // is read.
    const Row rows[] = {
        {"no pixels", {nullptr, 4, 3, {}}},
        {"no width", {good.bgra.data(), 0, 3, {}}},
        {"negative height", {good.bgra.data(), 4, -3, {}}},
        {"wider than any texture", {good.bgra.data(), 16385, 1, {}}},
        {"taller than any texture", {good.bgra.data(), 1, 16385, {}}},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(m_compositor.present_pixels(main, row.frame)) << row.what;
    }
    EXPECT_FALSE(m_compositor.present_pixels(nullptr, good.frame())) << "no layer";
    EXPECT_TRUE(m_device->take_journal().empty());
    EXPECT_TRUE(m_compositor.present_pixels(main, good.frame()));
}

// The next paint names only what changed since this one, so a paint that is
// not shown must still reach the layer's texture.
TEST_F(LayerCompositorTest, SoftwarePaintsThatAreNotShownStillReachTheLayersTexture) {
    const pa::LayerHandle main = layer();
    ASSERT_TRUE(m_compositor.present_pixels(main, Paint(4, 3, kRed).frame()));
    m_compositor.set_visible(main, false);
    // The hidden layer reports false but takes the blue pixels into its texture.
    EXPECT_FALSE(m_compositor.present_pixels(main, Paint(4, 3, kBlue).frame()));
    m_compositor.set_visible(main, true);
    Paint corner(4, 3, kGreen);
    corner.dirty = {{0, 0, 1, 1}};
    m_device->take_journal();
    ASSERT_TRUE(m_compositor.present_pixels(main, corner.frame()));
    // The texture survives hiding and is updated in place, while the swap chain has to be made
    // again.
    EXPECT_EQ(m_device->take_journal(), (Lines{"update_texture 4x3 0,0 1x1", "create_swap_chain s2 4x3",
                                               "content v1 = s2", "present s2 4x3", "commit"}));
    // Blue around the green corner proves that the hidden paint was kept; had it been skipped, the
    // rest would still be red.
    EXPECT_EQ(m_device->presented_by("s2"), Paint(4, 3, kBlue).fill({0, 0, 1, 1}, kGreen).bgra);

    // The main layer's gating holds for software paints too.
    m_compositor.client_size_changed(4, 3, false);
    // Against a 4x3 client area, 6x5 is two over on both axes and is shown; 7x3 is three over in
    // width and is dropped.
    EXPECT_TRUE(m_compositor.present_pixels(main, Paint(6, 5, kRed).frame()));
    EXPECT_FALSE(m_compositor.present_pixels(main, Paint(7, 3, kRed).frame()));
    m_compositor.freeze();
    // The frozen size is the reported client size, 4x3, although the last frame shown was 6x5.
    EXPECT_FALSE(m_compositor.present_pixels(main, Paint(4, 3, kRed).frame())) << "the frozen size";
    EXPECT_TRUE(m_compositor.present_pixels(main, Paint(3, 3, kGreen).frame()));
    EXPECT_FALSE(m_compositor.frozen());
}

TEST_F(LayerCompositorTest, AFailedUploadDropsThePaintAndTheNextOneIsUploadedWhole) {
    const pa::LayerHandle main = layer();
    m_device->fail("create_texture", 1);
    EXPECT_FALSE(m_compositor.present_pixels(main, Paint(4, 3, kRed).frame()));
    EXPECT_TRUE(m_log.wait_for("CreateTexture2D failed: no texture"));
    Paint next(4, 3, kGreen);
    // The paint names one changed pixel, but the failed upload left no texture to update, so the
    // whole frame has to go up.
    next.dirty = {{0, 0, 1, 1}};
    m_device->take_journal();
    ASSERT_TRUE(m_compositor.present_pixels(main, next.frame()));
    EXPECT_EQ(m_device->take_journal().front(), "create_texture 4x3");
    EXPECT_EQ(m_device->presented_by("s1"), Paint(4, 3, kGreen).bgra);
}

// This is a plain TEST because the fixture's SetUp would already have given the compositor a
// device.
TEST(LayerCompositorWithoutDevice, EveryOperationDoesNothingAndAFailedDeviceIsTriedAgain) {
    testing::LogLines log;
    LayerCompositor compositor([] { return 1.0F; });
    EXPECT_EQ(compositor.create_layer(), nullptr);
    EXPECT_FALSE(compositor.present(nullptr, texture_handle(10, 10)));
    const std::uint8_t pixel[4] = {};
    EXPECT_FALSE(compositor.present_pixels(nullptr, {pixel, 1, 1, {}}));
    compositor.restack({});
    compositor.freeze();
    compositor.client_size_changed(800, 600, false);

    int made = 0;
    auto device = std::make_shared<FakeDeviceState>();
    const auto failing = [&]() -> DeviceResult<CompositionDevice> {
        ++made;
        // Returning a string instead of a device reports failure, and the string becomes the
        // reason in the log.
        return std::string("no composition here");
    };
    const auto working = [&]() -> DeviceResult<CompositionDevice> {
        ++made;
        return testing::make_fake_device(device);
    };
    EXPECT_FALSE(compositor.ensure_device(failing));
    EXPECT_TRUE(log.wait_for("compositor init failed: no composition here"));
    EXPECT_FALSE(compositor.has_device());
    EXPECT_TRUE(compositor.ensure_device(working));
    EXPECT_TRUE(compositor.ensure_device(working)) << "the device set is kept";
    // The two factories share the counter: one failed attempt and one success. The third
    // ensure_device returned true without calling its factory.
    EXPECT_EQ(made, 2);
    EXPECT_NE(compositor.create_layer(), nullptr);
    compositor.release_all();
    EXPECT_EQ(device->live(), 0);
    // After release_all the compositor is back to having no device, and layers can no longer be
    // created.
    EXPECT_EQ(compositor.create_layer(), nullptr);
}

}  // namespace
}  // namespace crv::windows
