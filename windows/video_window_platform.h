// The platform's hold on the player's video window: attaching to it (device
// set, window hook, input window), what the hook learns from its messages,
// the window-state record and the window-state operations. The process has
// one of these attached at a time; the table's operations use the process's
// own (compositor.h, window_state.h), tests make theirs with a fake device.
//
// Lock order: the window-state lock (here) and the compositor lock (in
// LayerCompositor) are never held together; the window-state lock is always
// released before the compositor is called.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>

#include "platform_abi/platform.h"
#include "windows/input_window.h"
#include "windows/layer_compositor.h"
#include "windows/window_hook.h"

namespace crv::windows {

class VideoWindowPlatform {
public:
    using DeviceMaker = std::function<DeviceResult<CompositionDevice>(HWND window)>;

    explicit VideoWindowPlatform(DeviceMaker make_device);
    ~VideoWindowPlatform() { detach(); }
    VideoWindowPlatform(const VideoWindowPlatform&) = delete;
    VideoWindowPlatform& operator=(const VideoWindowPlatform&) = delete;

    bool attach();
    void detach();

    LayerCompositor& compositor() { return m_compositor; }
    InputWindow& input_window() { return m_input; }
    HWND video_window() const;

    float current_display_scale();
    void set_fullscreen(bool on);
    void toggle_fullscreen();
    std::optional<platform_abi::WindowPosition> window_position() const;
    platform_abi::WindowStateSnapshot window_state() const;
    void set_caption_color(std::uint32_t rgb) const;

private:
    void on_window_message(UINT message, WPARAM wparam, LPARAM lparam);
    void on_size(std::int32_t width, std::int32_t height);
    void change_fullscreen(bool on, bool toggle);

    const DeviceMaker m_make_device;  // immutable
    LayerCompositor m_compositor;
    InputWindow m_input;
    WindowHook m_hook;  // attach and detach only

    mutable std::mutex m_mutex;  // the window-state lock: guards the record below
    HWND m_window = nullptr;
    float m_scale = 0.0F;  // 0 when unknown
    bool m_frameless = false;
    bool m_minimized = false;
    bool m_maximized_before_fullscreen = false;
};

}  // namespace crv::windows
