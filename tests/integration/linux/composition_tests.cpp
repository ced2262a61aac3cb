// Browser layers composed over the real player's window: what the X server
// shows in the window is the layers' colours, in their stacking order.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "live_player.h"
#include "platform_abi/platform.h"

namespace crv::linux_platform::testing {
namespace {

namespace pa = platform_abi;

// A premultiplied BGRA frame of one colour over the whole window.
struct SolidFrame {
    std::vector<std::uint8_t> bytes;
    std::int32_t width;
    std::int32_t height;

    SolidFrame(std::int32_t w, std::int32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : width(w), height(h) {
        for (std::int32_t i = 0; i < w * h; ++i) {
            bytes.insert(bytes.end(), {b, g, r, a});
        }
    }
    pa::PixelFrame view() const { return {bytes.data(), width, height, {}}; }
};

// What the idle player paints where no layer covers its window.
constexpr std::uint32_t kIdleBackground = 0x101010;

bool near(std::uint32_t colour, std::uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        const int got = static_cast<int>((colour >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > 8) {
            return false;
        }
    }
    return true;
}

class Composition : public LivePlayer {
protected:
    static ::testing::AssertionResult shows(int x, int y, std::uint32_t colour) {
        if (wait_until([&] { return near(pixel_at(x, y), colour); }, std::chrono::seconds(5))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << std::hex << "pixel " << pixel_at(x, y);
    }
};

TEST_F(Composition, LayersAppearOverTheVideoInStackingOrder) {
    const pa::PlatformTable& platform = pa::get();
    ASSERT_TRUE(shows(160, 120, kIdleBackground));

    const pa::LayerHandle web = platform.create_layer();
    const pa::LayerHandle overlay = platform.create_layer();
    ASSERT_NE(web, overlay);
    platform.resize_layer(web, {320, 240});
    platform.resize_layer(overlay, {320, 240});

    ASSERT_TRUE(platform.present_layer_pixels(web, SolidFrame(320, 240, 255, 0, 0, 255).view()));
    EXPECT_TRUE(shows(160, 120, 0xFF0000));

    // Half-transparent green above: premultiplied, so it blends with the red.
    ASSERT_TRUE(platform.present_layer_pixels(overlay, SolidFrame(320, 240, 0, 128, 0, 128).view()));
    EXPECT_TRUE(shows(160, 120, 0x7F8000));

    // A paint that changes only a corner: the browser's frame is the whole
    // view, the dirty rectangle says where it changed.
    SolidFrame corner(320, 240, 255, 0, 0, 255);
    for (std::size_t row = 0; row < 10; ++row) {
        for (std::size_t column = 0; column < 10; ++column) {
            std::uint8_t* pixel = corner.bytes.data() + (row * 320 + column) * 4;
            pixel[0] = 255;  // blue
            pixel[2] = 0;
        }
    }
    const pa::PixelRect dirty{0, 0, 10, 10};
    ASSERT_TRUE(platform.present_layer_pixels(web, {corner.bytes.data(), 320, 240, std::span(&dirty, 1)}));
    EXPECT_TRUE(shows(5, 5, 0x00807F));
    EXPECT_TRUE(shows(160, 120, 0x7F8000));

    // Opaque red on top once the web layer is restacked above the overlay.
    const std::vector<pa::LayerHandle> order{overlay, web};
    platform.restack_layers(order);
    EXPECT_TRUE(shows(160, 120, 0xFF0000));

    platform.set_layer_visible(web, false);
    EXPECT_TRUE(shows(160, 120, 0x008000));
    platform.set_layer_visible(web, true);
    EXPECT_TRUE(shows(160, 120, 0xFF0000));

    platform.destroy_layer(web);
    EXPECT_TRUE(shows(160, 120, 0x008000));
    platform.destroy_layer(overlay);
    EXPECT_TRUE(shows(160, 120, kIdleBackground));
}

TEST_F(Composition, AFrameLargerThanTheLayerIsClipped) {
    const pa::PlatformTable& platform = pa::get();
    const pa::LayerHandle layer = platform.create_layer();
    platform.resize_layer(layer, {100, 50});
    ASSERT_TRUE(platform.present_layer_pixels(layer, SolidFrame(640, 480, 0, 0, 255, 255).view()));
    EXPECT_TRUE(shows(50, 25, 0x0000FF));
    EXPECT_TRUE(shows(200, 100, kIdleBackground));
    platform.destroy_layer(layer);
}

}  // namespace
}  // namespace crv::linux_platform::testing
