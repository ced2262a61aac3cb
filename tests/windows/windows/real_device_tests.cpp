// The platform table's operations on the real system's graphics: this
// system (Wine) makes a Direct3D 11 device but has no DirectComposition, so
// attaching must fail cleanly, leave nothing behind and leave every layer
// operation harmless. Also the uploads of software paints on the system's own
// Direct3D device, and the window-state operations on a real window.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <tlhelp32.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform_abi/program_links.h"
#include "platform_abi/window_events.h"
#include "tests/windows/support/video_window.h"
#include "tests/windows/windows/log_lines.h"
#include "tests/windows/windows/paint.h"
#include "windows/bgra_texture_d3d.h"
#include "windows/composition_device_d3d.h"
#include "windows/compositor.h"
#include "windows/process_platform.h"
#include "windows/window_state.h"

namespace crv::windows {
namespace {

namespace pa = platform_abi;

void link_to(HWND window) {
    pa::ProgramLinks links;
    links.player_window_id = [window] { return std::optional<std::int64_t>(reinterpret_cast<std::intptr_t>(window)); };
    pa::install_program_links(std::move(links));
}

DWORD handle_count() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// A Direct3D device here keeps a thread of its own for as long as it lives,
// so a device set that is not released shows as a thread that stays.
int thread_count() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    }
    CloseHandle(snapshot);
    return count;
}

TEST(RealCompositionDevice, AttachFailsCleanlyWithoutCompositionAndLayerOperationsDoNothing) {
    testing::LogLines log;
    crv::testing::VideoWindow video;
    link_to(video.handle());
    std::vector<bool> visibility;
    pa::install_window_visibility_action([&](bool visible) { visibility.push_back(visible); });

    if (attach_video_window()) {
        detach_video_window();
        GTEST_SKIP() << "this system composes; the failure path needs one that cannot";
    }
    EXPECT_TRUE(log.wait_for("compositor init failed: "));
    EXPECT_EQ(log.text().find("compositor initialized"), std::string::npos);
    // Nothing half-made: no input window and no hook.
    EXPECT_EQ(process_platform().input_window().window(), nullptr);
    SendMessageW(video.handle(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_TRUE(visibility.empty());

    EXPECT_EQ(create_layer(), nullptr);
    const pa::LayerHandle made_up = reinterpret_cast<pa::LayerHandle>(&visibility);
    EXPECT_FALSE(present_layer_texture(made_up, {0, reinterpret_cast<void*>(0x40)}));
    EXPECT_FALSE(present_layer_pixels(made_up, {}));
    EXPECT_FALSE(present_layer_pixels(made_up, testing::Paint(4, 4, testing::kRed).frame()));
    resize_layer(made_up, {640, 360});
    set_layer_visible(made_up, false);
    const pa::LayerHandle order[] = {made_up, nullptr};
    restack_layers(order);
    popup_host()->show_popup(made_up, {});
    EXPECT_FALSE(popup_host()->present_popup_pixels(made_up, nullptr, 4, 4));
    popup_host()->hide_popup(made_up);
    destroy_layer(made_up);
    set_cursor(37);
    detach_video_window();

    // Failing again and again holds on to nothing.
    attach_video_window();
    detach_video_window();
    const DWORD handles = handle_count();
    const int threads = thread_count();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(attach_video_window());
        detach_video_window();
    }
    // A released device's thread ends on its own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((handle_count() > handles || thread_count() > threads) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LE(handle_count(), handles);
    EXPECT_LE(thread_count(), threads);
}

TEST(RealCompositionDevice, TheDeviceSetReportsTheFailedCallsError) {
    crv::testing::VideoWindow video;
    DeviceResult<CompositionDevice> made = create_d3d_composition_device(video.handle());
    if (std::holds_alternative<std::unique_ptr<CompositionDevice>>(made)) {
        GTEST_SKIP() << "this system composes";
    }
    EXPECT_FALSE(std::get<std::string>(made).empty());
}

using Microsoft::WRL::ComPtr;

// What a texture holds, read back through a copy the processor can map.
std::vector<std::uint8_t> read_back(ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture) {
    D3D11_TEXTURE2D_DESC description{};
    texture.GetDesc(&description);
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> staging;
    if (FAILED(device.CreateTexture2D(&description, nullptr, &staging))) {
        return {};
    }
    context.CopyResource(staging.Get(), &texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context.Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) {
        return {};
    }
    std::vector<std::uint8_t> pixels;
    const auto* rows = static_cast<const std::uint8_t*>(mapped.pData);
    for (UINT row = 0; row < description.Height; ++row) {
        pixels.insert(pixels.end(), rows + row * mapped.RowPitch, rows + row * mapped.RowPitch + description.Width * 4);
    }
    context.Unmap(staging.Get(), 0);
    return pixels;
}

// The device the compositor makes, without the composition this system lacks.
TEST(RealSoftwarePaintUpload, APaintAndTheChangedPartsOfTheNextLandInTheTextureWherePainted) {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr,
                                 0, D3D11_SDK_VERSION, &device, nullptr, &context))) {
        GTEST_SKIP() << "this system has no Direct3D 11 device";
    }
    using testing::Paint;
    // Odd sizes and rectangles off the origin: a wrong row pitch or offset
    // shears or shifts what lands.
    const Paint first(13, 7, testing::kRed);
    ComPtr<ID3D11Texture2D> texture;
    ASSERT_TRUE(SUCCEEDED(create_bgra_texture(*device.Get(), first.bgra.data(), 13, 7, texture)));
    EXPECT_EQ(read_back(*device.Get(), *context.Get(), *texture.Get()), first.bgra);

    Paint next(13, 7, testing::kGreen);
    next.fill({5, 2, 6, 4}, testing::kBlue).fill({0, 6, 13, 1}, testing::kBlue);
    const pa::PixelRect changed[] = {{5, 2, 6, 4}, {12, 0, 1, 1}};
    update_bgra_texture(*context.Get(), *texture.Get(), next.bgra.data(), 13, changed);
    Paint expected(13, 7, testing::kRed);
    expected.fill({5, 2, 6, 4}, testing::kBlue).fill({12, 0, 1, 1}, testing::kGreen);
    EXPECT_EQ(read_back(*device.Get(), *context.Get(), *texture.Get()), expected.bgra);

    const Paint too_wide(16385, 1, testing::kRed);
    ComPtr<ID3D11Texture2D> refused;
    EXPECT_TRUE(FAILED(create_bgra_texture(*device.Get(), too_wide.bgra.data(), 16385, 1, refused)));
}

TEST(RealWindowState, PositionSnapshotSleepAndCaptionOnARealWindow) {
    crv::testing::VideoWindow video;
    pa::ProgramLinks links;
    links.player_window_id = [&] { return std::optional<std::int64_t>(reinterpret_cast<std::intptr_t>(video.handle())); };
    links.player_window_report = [] {
        pa::WindowStateSnapshot snapshot;
        snapshot.size_known = true;
        snapshot.physical_width = 800;
        snapshot.maximized = true;
        return snapshot;
    };
    links.player_display_scale = [] { return 0.0; };
    links.post_ui_task = [](std::function<void()> task) { task(); };
    pa::install_program_links(links);
    EXPECT_FALSE(window_position()) << "no window before attach";
    attach_video_window();  // fails here at the device, after taking the window

    const std::optional<pa::WindowPosition> position = window_position();
    ASSERT_TRUE(position);
    const pa::WindowStateSnapshot snapshot = window_state_source()();
    EXPECT_TRUE(snapshot.size_known);
    EXPECT_EQ(snapshot.physical_width, 800);
    EXPECT_TRUE(snapshot.maximized);
    ASSERT_TRUE(snapshot.position);
    EXPECT_EQ(snapshot.position->x, position->x);
    EXPECT_EQ(snapshot.position->y, position->y);

    // Each level replaces the one before on the UI thread (here: this one);
    // the system answers every call with the state it replaced.
    set_sleep_inhibit(pa::SleepInhibit::SystemAndDisplay);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), 0x80000003U);
    set_sleep_inhibit(pa::SleepInhibit::Off);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), 0x80000000U);
    set_sleep_inhibit(pa::SleepInhibit::System);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), 0x80000001U);

    // Without a player the scale is the system's.
    EXPECT_EQ(current_display_scale(), display_scale_at(0, 0));
    EXPECT_EQ(scale_or_current(1.25F), 1.25F);
    set_caption_color(0x102030);
    detach_video_window();
    EXPECT_FALSE(window_position());
}

}  // namespace
}  // namespace crv::windows
