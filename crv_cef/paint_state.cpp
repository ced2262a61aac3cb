/*
 * Counts a layer's frames and, in shared-texture mode, runs a pump that keeps asking the browser
 * for paints. start posts the first step, and each step posts the next until the step limit, a
 * stop request or a missing host ends the chain. While it runs the browser's frame rate is
 * doubled, and the last step puts the old rate back. The mutex guards the counters and flags,
 * while calls into CEF and the layer are made outside it.
 */
#include "crv_cef/paint_state.h"

#include <algorithm>
#include <cmath>

#include "crv_cef/layer.h"
#include "crv_cef/registry.h"
#include "crv_cef/tasks.h"

namespace crv::cef {

namespace {

// At 60 frames a second, with 4 ms between steps, this lets the pump run for about 4 seconds.
constexpr std::uint32_t kMaxPumpSteps = 1000;
constexpr const char* kStopAnimationScript = "window.__cefStopRaf && window.__cefStopRaf();";

// About a quarter of a frame, rounded, and at least 1 ms: rate 60 gives 4, rate 30 gives 8, and
// rate 1000 would round to 0 but gives 1.
std::int64_t step_delay_ms(std::int32_t rate) {
    const double delay = std::floor(1000.0 / (4.0 * rate) + 0.5);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(delay));
}

}  // namespace

void PaintState::reset() {
    std::lock_guard lock(m_mutex);
    m_frames = 0;
    m_stop = false;
    m_paints_in_interval = 0;
}

void PaintState::start(const std::shared_ptr<CefLayer>& layer) {
    if (m_mode != PaintMode::SharedTextures) {
        return;
    }
    const auto host = layer->host();
    if (!host) {
        return;
    }
    host->invalidate(host.get(), PET_VIEW);
    {
        std::lock_guard lock(m_mutex);
        // A start during a running pump renews its step budget and withdraws a pending stop, but
        // posts no second chain of steps.
        m_steps = 0;
        m_stop = false;
        if (m_running) {
            return;
        }
        m_running = true;
    }
    post_ui_task([layer] { step(layer); });
}

void PaintState::on_closed() {
    std::lock_guard lock(m_mutex);
    // Sets just the flag; the next step sees it, restores the rate and clears m_running.
    m_stop = true;
}

void PaintState::accept_view_frame() {
    std::lock_guard lock(m_mutex);
    ++m_frames;
}

void PaintState::accept_accelerated_frame(const std::shared_ptr<CefLayer>& layer) {
    const auto now = layer->registry().now();
    const auto interval = layer->registry().frame_interval();
    const std::int32_t rate = layer->effective_frame_rate();
    bool stop_page_loop = false;
    {
        std::lock_guard lock(m_mutex);
        // The first paint, or one at least an interval after the start, opens a new count.
        if (m_paints_in_interval == 0 || now - m_interval_start >= interval) {
            m_interval_start = now;
            m_paints_in_interval = 0;
        }
        ++m_paints_in_interval;
        // At rate 60 the 61st paint within one interval gets here. Setting m_stop ends the pump at
        // its next step and keeps later paints from sending the script again.
        if (m_paints_in_interval >= rate + 1 && m_running && !m_stop) {
            m_stop = true;
            stop_page_loop = true;
        }
    }
    if (stop_page_loop) {
        layer->run_script(kStopAnimationScript);
    }
}

std::uint64_t PaintState::frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

bool PaintState::pump_running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool PaintState::replace_restored_rate(std::int32_t rate) {
    std::lock_guard lock(m_mutex);
    // While the rate is raised, a new one is kept for the last step to apply, so the doubling is
    // not undone midway; false tells the caller that nothing was stored.
    if (!m_raised) {
        return false;
    }
    m_restore_rate = rate;
    return true;
}

void PaintState::step(const std::shared_ptr<CefLayer>& layer) {
    PaintState& state = layer->paint_state();
    const auto host = layer->host();
    const std::int32_t rate = layer->effective_frame_rate();
    bool first = false;
    bool finish = false;
    std::int32_t restore = 0;
    {
        std::lock_guard lock(state.m_mutex);
        first = !state.m_raised;
        if (first) {
            state.m_raised = true;
            // Remembered before the doubling below, so that the final step has the undoubled rate
            // to return to.
            state.m_restore_rate = rate;
        }
        ++state.m_steps;
        // All flags change under one lock, so a start that comes after this block finds m_running
        // false and posts a new chain.
        if (state.m_steps > kMaxPumpSteps || state.m_stop || !host) {
            finish = true;
            restore = state.m_restore_rate;
            state.m_raised = false;
            state.m_running = false;
        }
    }
    if (!host) {
        return;
    }
    if (finish) {
        host->set_windowless_frame_rate(host.get(), restore);
        return;
    }
    if (first) {
        host->set_windowless_frame_rate(host.get(), rate * 2);
    }
    host->invalidate(host.get(), PET_VIEW);
    // Where the program drives begin frames itself, invalidating alone does not produce a frame;
    // one has to be requested.
    if (platform_abi::drives_begin_frames()) {
        host->send_external_begin_frame(host.get());
    }
    // The captured reference keeps the layer alive until the next step. The delay follows the
    // layer's own rate, not the doubled one.
    post_ui_task_delayed([layer] { step(layer); }, step_delay_ms(rate));
}

}  // namespace crv::cef
