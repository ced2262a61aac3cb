// A target's screencast: the view's size sent as device metrics, frames
// decoded on the engine's worker and painted on TID_UI as the pacing allows,
// and the settling screenshot when frames stop.
#include <memory>
#include <mutex>
#include <utility>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/engine_core.h"
#include "cef/src/runtime/engine_table.h"
#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/ui_report.h"

namespace cef_runtime::chromium {

using nlohmann::json;

// Takes state->mutex and m_mutex one after the other, not nested, and sends its commands with
// neither held. It also runs again after a page crash and after a settling screenshot that undid a
// size.
void Engine::resized(const StatePtr& state) {
    cef_rect_t view{};
    float scale = 1.0F;
    {
        std::lock_guard lock(state->mutex);
        view = state->view_rect;
        scale = state->device_scale_factor > 0 ? state->device_scale_factor : 1.0F;
    }
    // An empty view returns before take_device_size, so the size last sent stays recorded and the
    // target keeps it.
    if (view.width < 1 || view.height < 1) {
        return;
    }
    // Rounds to the nearest device pixel: 803 wide at scale 1.25 is 1003.75, plus 0.5 is 1004.25,
    // cut to 1004. The sizes are positive here, so the cut goes downwards.
    const int device_width = static_cast<int>(static_cast<float>(view.width) * scale + 0.5F);
    const int device_height = static_cast<int>(static_cast<float>(view.height) * scale + 0.5F);
    std::string session;
    bool hidden = false;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        // take_device_size stands last because it records the size: a missing or closing target
        // must not record one that is then not sent.
        if (found == m_targets.end() || found->second.closing ||
            !take_device_size(found->second.pacing, device_width, device_height)) {
            return;
        }
        session = found->second.session;
        hidden = found->second.pacing.hidden;
    }
    // Here the size is in view pixels with the scale beside it, while the screencast below is
    // given device pixels.
    m_connection->send("Emulation.setDeviceMetricsOverride",
                       {{"width", view.width},
                        {"height", view.height},
                        {"deviceScaleFactor", scale},
                        {"mobile", false}},
                       session, {});
    // A hidden browser still gets its new metrics; hide() starts the screencast with the recorded
    // size once the view is shown.
    if (!hidden) {
        start_screencast(state->id, session, device_width, device_height);
    }
}

void Engine::hide(const StatePtr& state, bool hidden) {
    std::string session;
    int width = 0;
    int height = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        // Asking for the state the browser already has does nothing, so showing a visible view
        // does not restart its screencast.
        if (found == m_targets.end() || found->second.pacing.hidden == hidden) {
            return;
        }
        Pacing& pacing = found->second.pacing;
        pacing.hidden = hidden;
        session = found->second.session;
        width = pacing.device_width;
        height = pacing.device_height;
        if (hidden) {
            // With this flag off, begin_settle refuses, so a settling task still queued from
            // before takes no screenshot of the hidden view.
            pacing.screencasting = false;
            found->second.recent.clear();
        }
    }
    if (hidden) {
        m_connection->send("Page.stopScreencast", json::object(), session, {});
    } else if (width > 0 && height > 0) {
        // A width or height of 0 means no size was sent yet; resized() then starts the screencast,
        // as the browser no longer counts as hidden.
        start_screencast(state->id, session, width, height);
    }
}

void Engine::frame_rate(const StatePtr& state, int rate) {
    std::lock_guard lock(m_mutex);
    const auto found = m_targets.find(state->id);
    if (found != m_targets.end()) {
        // Pacing needs a rate of at least 1, so 0 or a negative rate becomes 1.
        found->second.pacing.frame_rate = rate < 1 ? 1 : rate;
    }
}

// Takes m_mutex itself, so callers must have released it.
void Engine::start_screencast(int id, const std::string& session, int width, int height) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(id);
        if (found == m_targets.end()) {
            return;
        }
        found->second.pacing.screencasting = true;
    }
    // Restarting picks up a new size.
    m_connection->send("Page.stopScreencast", json::object(), session, {});
    m_connection->send("Page.startScreencast",
                       {{"format", "png"},
                        {"maxWidth", width},
                        {"maxHeight", height},
                        {"everyNthFrame", 1}},
                       session, {});
}

void Engine::on_frame(const StatePtr& state, const std::string& session, const json& params) {
    // Shared, so that the newest image kept in the pacing state and the worker's task hold the
    // same string.
    auto data = std::make_shared<const std::string>(params.value("data", ""));
    std::uint64_t serial = 0;
    bool repeat = false;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end()) {
            return;
        }
        repeat = repeats_newest_image(found->second.pacing, data);
        // A repeat gets no serial: the one Chromium sends for a settling screenshot would
        // otherwise make that screenshot look outdated before it is painted.
        if (!repeat) {
            serial = frame_arrived(found->second.pacing);
        }
    }
    // Acknowledged at once: Chromium draws and encodes the next frame
    // while this one is decoded. The browser's frame rate is kept by
    // painting no more often than it allows; a frame left out for that,
    // or overtaken by a newer one, is made good by the newest frame or by
    // the settling screenshot.
    m_connection->send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}},
                       session, {});
    // Repeats leave only after the acknowledgement, since Chromium waits for one before it sends
    // further frames.
    if (repeat) {
        return;
    }
    m_worker.post(
        [this, state, session, data, serial] {
            std::optional<std::chrono::milliseconds> interval;
            bool settle_later = false;
            {
                std::lock_guard lock(m_mutex);
                const auto found = m_targets.find(state->id);
                if (found != m_targets.end()) {
                    // Judging a frame due also restarts the paint clock, so both happen under one
                    // lock. At 30 frames a second, a frame judged 10 ms after the last paint has
                    // about 23 ms to wait: it is not painted, and settling is tried about 273 ms
                    // later.
                    interval = paint_due(found->second.pacing, serial, PacingClock::now());
                    settle_later = interval && settle_wanted(found->second.pacing, *interval);
                }
            }
            // Either the browser is gone or a newer frame came, whose own task paints and settles
            // instead.
            if (!interval) {
                return;
            }
            // A frame put off skips deliver_png and goes straight to the settling step. A return
            // of 0 means the browser is gone; an image that fails to decode returns the rate, so
            // settling can still follow.
            if (interval->count() == 0 && deliver_png(state, data, PngAlpha::Premultiplied) == 0) {
                return;
            }
            if (settle_later) {
                m_worker.post([this, state, session, serial] { settle(state, session, serial); },
                              (*interval + kSettleDelay).count());
            }
        },
        0);
}

// Engine worker: decodes a PNG (unless the screencast sent it lately) and
// paints it; returns the browser's frame rate, or 0 when the browser is gone.
int Engine::deliver_png(const StatePtr& state, const std::shared_ptr<const std::string>& base64, PngAlpha alpha) {
    // Only screencast frames come again and again.
    const bool from_screencast = alpha == PngAlpha::Premultiplied;
    int rate = 30;
    int width = 0;
    int height = 0;
    std::shared_ptr<const BgraFrame> frame;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end()) {
            return 0;
        }
        rate = found->second.pacing.frame_rate;
        width = found->second.pacing.device_width;
        height = found->second.pacing.device_height;
        if (from_screencast) {
            // The size is part of the key because the kept frame may have been stretched to it.
            frame = found->second.recent.find(*base64, width, height);
        }
    }
    // Decoding and stretching run without the lock, so other threads can use the targets
    // meanwhile.
    if (frame == nullptr) {
        const auto bytes = base64_decode(*base64);
        auto decoded = bytes ? decode_png(*bytes, alpha) : std::nullopt;
        if (!decoded) {
            return rate;
        }
        // Stretches only when both sides fall short: an 800 × 600 image for a 1600 × 1200 view is
        // enlarged, a 1600 × 600 one is painted as it is.
        if (width > decoded->width && height > decoded->height) {
            decoded = stretch(*decoded, width, height);
        }
        frame = std::make_shared<const BgraFrame>(std::move(*decoded));
        std::lock_guard lock(m_mutex);
        // Looked up again because the browser may have closed or been hidden during decoding;
        // hide() emptied the kept frames, and this must not refill them.
        if (const auto found = m_targets.find(state->id);
            from_screencast && found != m_targets.end() && !found->second.pacing.hidden) {
            found->second.recent.remember(base64, width, height, frame);
        }
    }
    // The callback owns a share of the frame, which keeps the pixels alive until on_paint returns.
    report_on_ui(state, &cef_client_t::get_render_handler,
                 [shared = std::move(frame)](
                     cef_render_handler_t& render, const StatePtr& painted) {
                     if (render.on_paint == nullptr) {
                         return;
                     }
                     const cef_rect_t dirty{0, 0, shared->width, shared->height};
                     render.on_paint(&render, make_browser(painted, PID_BROWSER), PET_VIEW, 1,
                                     &dirty, shared->pixels.data(), shared->width, shared->height);
                 });
    return rate;
}

// Engine worker: no frame came since frame `serial`: paint what the page
// shows now.
void Engine::settle(const StatePtr& state, const std::string& session, std::uint64_t serial) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        // Success marks a screenshot as on its way, and no other starts until end_settle clears
        // that.
        if (found == m_targets.end() || !begin_settle(found->second.pacing, serial)) {
            return;
        }
    }
    m_connection->send(
        "Page.captureScreenshot", {{"format", "png"}}, session,
        [this, state, serial](CommandResult result) {
            bool resize = false;
            {
                std::lock_guard lock(m_mutex);
                const auto found = m_targets.find(state->id);
                if (found != m_targets.end()) {
                    // Comes before the check of the result, because a failed screenshot must also
                    // end the capture or the view would not settle again.
                    resize = end_settle(found->second.pacing);
                }
            }
            if (resize) {
                // Chromium put back the old metrics, so the current size goes out once more;
                // end_settle has made take_device_size accept it although it is unchanged.
                Runtime::the().post(TID_UI, [state] { cef_runtime::engine().resized(state); });
            }
            if (!result.ok) {
                return;
            }
            auto data = std::make_shared<const std::string>(result.result.value("data", ""));
            m_worker.post(
                [this, state, data, serial] {
                    // A screencast frame that came meanwhile is newer.
                    {
                        std::lock_guard lock(m_mutex);
                        const auto found = m_targets.find(state->id);
                        // Checked here on the worker, just before decoding, since frames may
                        // arrive while this task is queued.
                        if (found == m_targets.end() || !is_newest(found->second.pacing, serial)) {
                            return;
                        }
                    }
                    deliver_png(state, data, PngAlpha::Straight);
                },
                0);
        });
}

}  // namespace cef_runtime::chromium
