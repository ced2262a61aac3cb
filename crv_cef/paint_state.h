// A layer's paint state: counts painted frames and, in shared-texture mode,
// runs the repaint pump that keeps a freshly created or resized browser
// painting until its frames arrive at full rate.
//
// Threading: the pump runs on the CEF UI thread; `accept_*` are called by
// the render handler there too; `on_resize` may come from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "crv_cef/paint_mode.h"

namespace crv::cef {

class CefLayer;

class PaintState {
public:
    explicit PaintState(PaintMode mode) : m_mode(mode) {}

    PaintMode mode() const { return m_mode; }

    void reset();
    // After the browser was created and after each resize: one invalidate,
    // then the pump unless it runs already (shared textures only).
    void start(const std::shared_ptr<CefLayer>& layer);
    void on_closed();

    void accept_view_frame();
    // Counts an accelerated paint; stops the pump once a whole interval
    // brought frame rate + 1 paints.
    void accept_accelerated_frame(const std::shared_ptr<CefLayer>& layer);

    std::uint64_t frames() const;
    bool pump_running() const;
    // While the pump has raised the rate, a new layer rate only replaces
    // the rate it restores. True when the rate was taken that way.
    bool replace_restored_rate(std::int32_t rate);

private:
    static void step(const std::shared_ptr<CefLayer>& layer);

    const PaintMode m_mode;  // immutable

    mutable std::mutex m_mutex;  // guards every field below
    std::uint64_t m_frames = 0;
    bool m_running = false;
    bool m_raised = false;
    bool m_stop = false;
    std::uint32_t m_steps = 0;
    std::int32_t m_restore_rate = 0;
    std::chrono::steady_clock::time_point m_interval_start;
    std::int32_t m_paints_in_interval = 0;
};

}  // namespace crv::cef
