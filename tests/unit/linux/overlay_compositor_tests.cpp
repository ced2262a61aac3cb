// The composition of layers as player overlays, against a recording sink
// that keeps a copy of every image it is handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "linux/dirty_copy.h"
#include "linux/overlay_compositor.h"

namespace crv::linux_platform {
namespace {

namespace pa = platform_abi;

// One BGRA pixel as a 32-bit value, for comparisons.
using Pixel = std::uint32_t;

// A copy of one image handed to the sink. The pixels are packed without row padding; the address
// is kept only to tell buffers apart and is never read through.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pixel> pixels;
    const std::uint8_t* address = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    pa::PixelRect changed;

    Pixel at(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Stands in for the player: it logs each call in order and keeps the current image under each id,
// so a test can check both what was sent and what is left on show.
class RecordingSink final : public OverlaySink {
public:
    void add(const OverlayImage& image) override {
        log.push_back("add " + std::to_string(image.id));
        Image copy{image.width, image.height, {}, image.bgra, image.x, image.y, image.changed};
        // The stride counts bytes and a pixel takes four, so a smaller one would make rows
        // overlap.
        EXPECT_GE(image.stride, image.width * 4);
        for (std::int32_t row = 0; row < image.height; ++row) {
            // Rows are found by the stride, because a cropped image may sit inside a wider buffer.
            const auto* pixels = reinterpret_cast<const Pixel*>(image.bgra + static_cast<std::ptrdiff_t>(row) * image.stride);
            copy.pixels.insert(copy.pixels.end(), pixels, pixels + image.width);
        }
        // Adding under an id already in use replaces its image, with no remove logged before it.
        shown[image.id] = copy;
    }
    void remove(std::int32_t id) override {
        log.push_back("remove " + std::to_string(id));
        shown.erase(id);
    }
    // Hands over the log and leaves it empty, so the next check sees only later calls.
    std::vector<std::string> take_log() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::map<std::int32_t, Image> shown;
};

// A frame filled with one colour.
struct Frame {
    std::int32_t width;
    std::int32_t height;
    std::vector<Pixel> pixels;

    Frame(std::int32_t w, std::int32_t h, Pixel colour)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), colour) {}
    // Does no clipping, so the rectangle must lie within the frame.
    void fill(pa::PixelRect rect, Pixel colour) {
        for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            for (std::int32_t x = rect.x; x < rect.x + rect.width; ++x) {
                pixels[static_cast<std::size_t>(y * width + x)] = colour;
            }
        }
    }
    // The result borrows both the pixels and the dirty list, so the frame and the list must
    // outlive the call that uses it.
    pa::PixelFrame view(std::span<const pa::PixelRect> dirty) const {
        return {reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, dirty};
    }
};

class Compositor : public ::testing::Test {
protected:
    // Presents a frame with all of it named dirty. The rectangle is a local, which suffices for
    // the length of the call.
    bool present_all(pa::LayerHandle layer, const Frame& frame) {
        const pa::PixelRect all{0, 0, frame.width, frame.height};
        return compositor.present(layer, frame.view(std::span(&all, 1)));
    }

    // Read through the callback below, so a test can change the scale after the compositor was
    // built. The scale and the sink are declared first because the compositor refers to both.
    float scale = 1.0F;
    RecordingSink sink;
    OverlayCompositor compositor{sink, [this] { return scale; }};
};

TEST_F(Compositor, LayersGetDistinctHandlesAndShowNothingBeforeTheirFirstPaint) {
    const pa::LayerHandle first = compositor.create_layer();
    const pa::LayerHandle second = compositor.create_layer();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(sink.log.empty());

    // Painting only the upper layer shows that the id comes from the place in the stack, not from
    // the order of painting.
    ASSERT_TRUE(present_all(second, Frame(4, 2, 0xFF00FF00)));
    // The second layer sits above the first: id 1.
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 1"});
    EXPECT_EQ(sink.shown.at(1).at(3, 1), 0xFF00FF00);
}

// A paint goes to a buffer other than the one on show, and that buffer has missed the paint
// before. Naming only the newest rectangle as dirty therefore shows whether the compositor also
// brings the older changes across.
TEST_F(Compositor, PartialPaintsKeepBothBuffersCurrentAndAlternateBetweenThem) {
    const pa::LayerHandle layer = compositor.create_layer();
    Frame frame(8, 4, 0xFF000001);
    ASSERT_TRUE(present_all(layer, frame));
    const std::uint8_t* first_buffer = sink.shown.at(0).address;

    // Each paint changes one rectangle and names only that one as dirty.
    const std::vector<pa::PixelRect> changes{{0, 0, 2, 2}, {6, 2, 2, 2}, {3, 1, 2, 2}, {0, 3, 8, 1}};
    Pixel colour = 0xFF000010;
    const std::uint8_t* previous = first_buffer;
    for (const pa::PixelRect& change : changes) {
        frame.fill(change, ++colour);
        ASSERT_TRUE(compositor.present(layer, frame.view(std::span(&change, 1))));
        const Image& shown = sink.shown.at(0);
        // The whole image is compared, not just the new rectangle, since a stale area would lie
        // elsewhere.
        EXPECT_EQ(shown.pixels, frame.pixels) << "after the paint of colour " << colour;
        // The player is never handed the buffer it was reading.
        EXPECT_NE(shown.address, previous);
        previous = shown.address;
    }
}

TEST_F(Compositor, FramesAreClippedToTheLayerSizeTimesTheScale) {
    const pa::LayerHandle layer = compositor.create_layer();
    scale = 1.5F;
    compositor.resize(layer, {4, 2});  // 6 × 3 pixels
    Frame frame(10, 5, 0xFF0000FF);
    // Covers columns 5 to 9 and rows 2 to 4, of which only the pixel (5, 2) falls inside the 6 × 3
    // layer. That last corner pixel shows that clipping cuts neither too much nor too little.
    frame.fill({5, 2, 5, 3}, 0xFFFF0000);
    // A dirty rectangle reaching outside the frame, and one with a huge size.
    const std::vector<pa::PixelRect> dirty{{-4, -4, 100, 100}, {8, 1, 0x7FFFFFFF, 0x7FFFFFFF}};
    ASSERT_TRUE(compositor.present(layer, frame.view(dirty)));
    const Image& shown = sink.shown.at(0);
    EXPECT_EQ(shown.width, 6);
    EXPECT_EQ(shown.height, 3);
    EXPECT_EQ(shown.at(0, 0), 0xFF0000FFU);
    EXPECT_EQ(shown.at(5, 2), 0xFFFF0000U);

    // A frame smaller than the layer fills its part; the rest stays clear
    // and is not handed over.
    scale = 1.0F;
    // At scale 1 this is again 6 × 3 pixels, so the smaller result below comes from the frame and
    // not from the layer's size.
    compositor.resize(layer, {6, 3});
    ASSERT_TRUE(present_all(layer, Frame(2, 2, 0xFF00FF00)));
    EXPECT_EQ(sink.shown.at(0).width, 2);
    EXPECT_EQ(sink.shown.at(0).height, 2);
    EXPECT_EQ(sink.shown.at(0).at(1, 1), 0xFF00FF00U);
}

TEST_F(Compositor, AFrameThatChangesNothingIsNotPassedOnAndAChangeTravelsAsItsOwnRectangle) {
    const pa::LayerHandle layer = compositor.create_layer();
    Frame frame(8, 6, 0xFF101010);
    ASSERT_TRUE(present_all(layer, frame));
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 0"});

    // The engine names the whole frame dirty each time; only pixels that
    // differ from what the player shows count.
    EXPECT_TRUE(present_all(layer, frame));
    EXPECT_TRUE(sink.take_log().empty());

    frame.fill({2, 3, 3, 2}, 0xFF20F020);
    ASSERT_TRUE(present_all(layer, frame));
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 0"});
    // The whole frame was named dirty, but the rectangle passed on is the one that really differs.
    const pa::PixelRect changed = sink.shown.at(0).changed;
    EXPECT_EQ((std::vector<std::int32_t>{changed.x, changed.y, changed.width, changed.height}),
              (std::vector<std::int32_t>{2, 3, 3, 2}));
    EXPECT_EQ(sink.shown.at(0).pixels, frame.pixels);

    // Back to what the other buffer holds: still a change against the front.
    frame.fill({2, 3, 3, 2}, 0xFF101010);
    ASSERT_TRUE(present_all(layer, frame));
    EXPECT_EQ(sink.shown.at(0).pixels, frame.pixels);
    EXPECT_TRUE(present_all(layer, frame));
    // One entry for two presents: the first restored the old colour and the second found nothing
    // to change.
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 0"});
}

TEST_F(Compositor, OnlyThePaintedPartOfAMostlyClearLayerIsHandedOver) {
    const pa::LayerHandle layer = compositor.create_layer();
    Frame frame(10, 8, 0);
    frame.fill({0, 6, 10, 2}, 0xFF202020);  // a bar at the bottom
    // Alpha is zero but blue is 4. With premultiplied colour such a pixel still brightens what
    // lies below, so it counts as painted.
    frame.fill({4, 1, 1, 1}, 0x00000004);   // clear, but adds light
    ASSERT_TRUE(present_all(layer, frame));
    const Image& shown = sink.shown.at(0);
    // The area spans row 1, with the single pixel, to row 7, the end of the bar: seven rows at the
    // full width of ten.
    EXPECT_EQ((std::vector<std::int32_t>{shown.x, shown.y, shown.width, shown.height}),
              (std::vector<std::int32_t>{0, 1, 10, 7}));
    // Coordinates are now relative to the cropped image, so (4, 0) here is (4, 1) in the frame.
    EXPECT_EQ(shown.at(4, 0), 4U);
    EXPECT_EQ(shown.at(9, 6), 0xFF202020U);

    // A layer with nothing on it shows no overlay at all.
    ASSERT_TRUE(present_all(layer, Frame(10, 8, 0)));
    // The first entry belongs to the earlier paint, as the log was not taken in between.
    EXPECT_EQ(sink.take_log(), (std::vector<std::string>{"add 0", "remove 0"}));
}

TEST_F(Compositor, RestackingGivesEachLayerTheIdOfItsPlace) {
    const pa::LayerHandle web = compositor.create_layer();
    const pa::LayerHandle overlay = compositor.create_layer();
    const pa::LayerHandle about = compositor.create_layer();
    ASSERT_TRUE(present_all(web, Frame(2, 2, 1)));
    ASSERT_TRUE(present_all(overlay, Frame(2, 2, 2)));
    ASSERT_TRUE(present_all(about, Frame(2, 2, 3)));
    EXPECT_EQ(sink.take_log(), (std::vector<std::string>{"add 0", "add 1", "add 2"}));

    // The overlay goes to the bottom, the web layer to the top; the about
    // layer is left out and disappears.
    const std::vector<pa::LayerHandle> order{overlay, web};
    compositor.restack(order);
    EXPECT_EQ(sink.take_log(), (std::vector<std::string>{"add 0", "add 1", "remove 2"}));
    EXPECT_EQ(sink.shown.at(0).at(0, 0), 2U);
    EXPECT_EQ(sink.shown.at(1).at(0, 0), 1U);

    // The same order again changes nothing; a paint re-adds only its layer.
    compositor.restack(order);
    EXPECT_TRUE(sink.take_log().empty());
    ASSERT_TRUE(present_all(web, Frame(2, 2, 4)));
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 1"});
    // The left-out layer keeps painting without being shown.
    ASSERT_TRUE(present_all(about, Frame(2, 2, 5)));
    EXPECT_TRUE(sink.take_log().empty());

    // An empty order takes every layer off the stack.
    compositor.restack({});
    EXPECT_EQ(sink.take_log(), (std::vector<std::string>{"remove 0", "remove 1"}));
}

TEST_F(Compositor, HidingRemovesTheOverlayAndShowingBringsBackTheLastPaint) {
    const pa::LayerHandle layer = compositor.create_layer();
    ASSERT_TRUE(present_all(layer, Frame(2, 2, 7)));
    sink.take_log();
    compositor.set_visible(layer, false);
    // Hiding twice must log a single removal.
    compositor.set_visible(layer, false);
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"remove 0"});

    // A hidden layer still accepts paints and keeps the newest one, which is what appears when it
    // is shown again.
    ASSERT_TRUE(present_all(layer, Frame(2, 2, 8)));
    EXPECT_TRUE(sink.take_log().empty());
    compositor.set_visible(layer, true);
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"add 0"});
    EXPECT_EQ(sink.shown.at(0).at(1, 1), 8U);
}

TEST_F(Compositor, DestroyedLayersLeaveAndTheirPlaceIsTakenByTheNext) {
    const pa::LayerHandle bottom = compositor.create_layer();
    const pa::LayerHandle top = compositor.create_layer();
    ASSERT_TRUE(present_all(bottom, Frame(2, 2, 1)));
    ASSERT_TRUE(present_all(top, Frame(2, 2, 2)));
    sink.take_log();

    compositor.destroy_layer(bottom);
    // The upper layer moves down to place 0, so it is added there again and its old id is removed.
    EXPECT_EQ(sink.take_log(), (std::vector<std::string>{"add 0", "remove 1"}));
    EXPECT_EQ(sink.shown.at(0).at(0, 0), 2U);

    // A stale handle is ignored everywhere.
    compositor.destroy_layer(bottom);
    EXPECT_FALSE(present_all(bottom, Frame(2, 2, 3)));
    compositor.set_visible(bottom, false);
    EXPECT_TRUE(sink.take_log().empty());

    compositor.clear();
    EXPECT_EQ(sink.take_log(), std::vector<std::string>{"remove 0"});
    // Clearing also ends the layers themselves, so a handle from before it is refused like a
    // destroyed one.
    EXPECT_FALSE(present_all(top, Frame(2, 2, 3)));
}

TEST_F(Compositor, EmptyFramesAndLayersAboveThePlayersLimitAreNotShown) {
    const pa::LayerHandle layer = compositor.create_layer();
    // A frame without pixels is refused, as is one with a width of zero below.
    EXPECT_FALSE(compositor.present(layer, {nullptr, 2, 2, {}}));
    const Frame frame(2, 2, 1);
    EXPECT_FALSE(compositor.present(layer, {frame.view({}).bgra, 0, 2, {}}));
    // No dirty list means the whole frame changed.
    EXPECT_TRUE(compositor.present(layer, frame.view({})));
    EXPECT_EQ(sink.shown.at(0).pixels, frame.pixels);

    std::vector<pa::LayerHandle> many;
    // One layer more than the limit: ids start at 0, so the last layer gets index kMaxOverlays,
    // the first one past the allowed range.
    for (std::int32_t i = 0; i < kMaxOverlays + 1; ++i) {
        many.push_back(compositor.create_layer());
    }
    ASSERT_TRUE(present_all(many.back(), frame));
    // The new order also leaves out the first layer, so its overlay has to go as well.
    compositor.restack(many);
    // The only painted layer of the new stack sits above the limit.
    EXPECT_TRUE(sink.shown.empty());
}

TEST(DirtyCopy, CopiesOnlyTheNamedRectanglesAndNeverPastAnEdge) {
    std::vector<Pixel> target(4 * 3, 0);
    std::vector<Pixel> source(6 * 2);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Each source pixel holds its index plus one, so a copied value tells where it came from.
        source[i] = static_cast<Pixel>(i + 1);
    }
    const pa::PixelFrame frame{reinterpret_cast<const std::uint8_t*>(source.data()), 6, 2, {}};
    // The first rectangle copies value 2. The second is cut to the single pixel (3, 1), index 1 ×
    // 6 + 3 = 9 in the source and so value 10. The third ends before the image begins and the
    // fourth has a negative width, so neither copies anything.
    const std::vector<pa::PixelRect> rects{{1, 0, 1, 1}, {3, 1, 10, 10}, {-5, -5, 2, 2}, {0, 0, -3, 4}};
    copy_rects({reinterpret_cast<std::uint8_t*>(target.data()), 4, 3}, frame, rects);
    const std::vector<Pixel> expected{0, 2, 0, 0,   //
                                      0, 0, 0, 10,  //
                                      0, 0, 0, 0};
    EXPECT_EQ(target, expected);
}

TEST(DirtyCopy, FindsTheChangedAndThePaintedArea) {
    // Shown 4 × 3; a frame of 5 × 3 differs at (1, 0), (3, 2) and outside
    // the shown image at (4, 1).
    std::vector<Pixel> shown(4 * 3, 0);
    std::vector<Pixel> source(5 * 3, 0);
    source[1] = 7;
    source[2 * 5 + 3] = 8;
    source[1 * 5 + 4] = 9;
    const pa::PixelFrame frame{reinterpret_cast<const std::uint8_t*>(source.data()), 5, 3, {}};
    const PixelBuffer buffer{reinterpret_cast<std::uint8_t*>(shown.data()), 4, 3};
    struct Case {
        std::vector<pa::PixelRect> rects;
        std::optional<std::vector<std::int32_t>> expected;  // x, y, width, height
    };
    // In the first case the differences at (1, 0) and (3, 2) are joined into one box of columns 1
    // to 3 and rows 0 to 2. The third case covers columns 0 to 2 of the lower rows, where nothing
    // differs, so there is no area at all.
    const std::vector<Case> cases{
        {{{0, 0, 5, 3}}, std::vector<std::int32_t>{1, 0, 3, 3}},
        {{{0, 0, 2, 1}}, std::vector<std::int32_t>{1, 0, 1, 1}},
        {{{0, 1, 3, 2}, {-9, -9, 3, 3}}, std::nullopt},
        {{{3, 2, 0x7FFFFFFF, 0x7FFFFFFF}}, std::vector<std::int32_t>{3, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto area = changed_area(buffer, frame, c.rects);
        ASSERT_EQ(area.has_value(), c.expected.has_value());
        if (area) {
            EXPECT_EQ((std::vector<std::int32_t>{area->x, area->y, area->width, area->height}), *c.expected);
        }
    }

    EXPECT_FALSE(painted_area(buffer));
    // This pixel has alpha but no colour and the next has colour but no alpha. Either is enough to
    // count as painted, and their common box runs from (1, 1) to (2, 2).
    shown[1 * 4 + 2] = 0x01000000;
    shown[2 * 4 + 1] = 5;
    const auto painted = painted_area(buffer);
    ASSERT_TRUE(painted);
    EXPECT_EQ((std::vector<std::int32_t>{painted->x, painted->y, painted->width, painted->height}),
              (std::vector<std::int32_t>{1, 1, 2, 2}));
}

}  // namespace
}  // namespace crv::linux_platform
