/*
 * Turns one libmpv event into an Outcome and updates PlayerState on the way. translate_event
 * chooses by the kind of event; property changes go on to property_change, which switches on the
 * id given at registration and checks the payload's format before reading a value. Geometry has
 * two sources: osd-dimensions brings a new physical size, while a new display scale recalculates
 * the logical size from the stored physical one. A change that is unusable, repeated or merely
 * stored gives an empty outcome.
 */
#include "mpv/translate.h"

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

#include "mpv/error.h"
#include "mpv/node.h"
#include "mpv/numbers.h"
#include "mpv/setup.h"

namespace crv::mpv {

namespace {

// libmpv reports physical pixels, and the logical size is derived from them: 1920x1080 at scale
// 1.5 gives 1280x720. A missing, mistyped or non-positive size leaves the stored geometry as it
// was.
Outcome osd_dimensions(const mpv_node& node, float scale, PlayerState& state) {
    const mpv_node* w = node_member(node, "w");
    const mpv_node* h = node_member(node, "h");
    if (w == nullptr || h == nullptr || w->format != MPV_FORMAT_INT64 || h->format != MPV_FORMAT_INT64 ||
        w->u.int64 < 1 || h->u.int64 < 1) {
        return std::monostate{};
    }
    const float divisor = scale > 0 ? scale : 1.0F;
    const auto physical_width = static_cast<float>(w->u.int64);
    const auto physical_height = static_cast<float>(h->u.int64);
    const std::int32_t logical_width = saturating_int32(physical_width / divisor);
    const std::int32_t logical_height = saturating_int32(physical_height / divisor);
    // Dividing a tiny window by a large scale can leave no whole logical pixel; the previous
    // geometry then stays in place.
    if (logical_width <= 0 || logical_height <= 0) {
        return std::monostate{};
    }
    state.set_geometry(VideoGeometry{true, logical_width, logical_height, saturating_int32(physical_width),
                                     saturating_int32(physical_height), divisor});
    return GeometryChanged{};
}

double node_seconds_or_zero(const mpv_node* node) {
    return node != nullptr && node->format == MPV_FORMAT_DOUBLE ? node->u.double_ : 0.0;
}

// Range bounds are converted with 1e7, but time-pos and duration with 1e6, so the two must not be
// compared without rescaling. Ranges beyond kMaxBufferedRanges are dropped.
Outcome cache_state(const mpv_node& node) {
    const mpv_node* ranges = node_member(node, "seekable-ranges");
    if (ranges == nullptr || ranges->format != MPV_FORMAT_NODE_ARRAY || ranges->u.list == nullptr) {
        return std::monostate{};
    }
    event::BufferedRanges result;
    const int count = std::min<int>(ranges->u.list->num, kMaxBufferedRanges);
    for (int i = 0; i < count; ++i) {
        const mpv_node& range = ranges->u.list->values[i];
        if (range.format != MPV_FORMAT_NODE_MAP) {
            // A malformed entry becomes an empty range, so later ranges keep their index.
            result.ranges.push_back({0, 0});
            continue;
        }
        // A bound given as an integer node counts as 0, like any other shape.
        result.ranges.push_back({seconds_to_units(node_seconds_or_zero(node_member(range, "start")), 1e7),
                                 seconds_to_units(node_seconds_or_zero(node_member(range, "end")), 1e7)});
    }
    return PlayerEvent(std::move(result));
}

Outcome display_scale(double scale, PlayerState& state) {
    // Storing and fetching the old value in one step leaves no gap in which another thread's
    // update could be missed.
    const double previous = state.display_scale.exchange(scale);
    if (previous == scale) {
        return std::monostate{};
    }
    VideoGeometry geometry = state.geometry();
    // No window size is known yet. The scale is already stored above, and there is nothing to
    // recalculate.
    if (!geometry.valid) {
        return std::monostate{};
    }
    const auto divisor = static_cast<float>(scale > 0 ? scale : 1.0);
    // Starts from the physical size rather than the old logical one, so rounding errors do not add
    // up over several scale changes. 2560 pixels at 1.5 are 1706.67, rounded to 1707.
    geometry.logical_width = saturating_int32(std::round(static_cast<float>(geometry.physical_width) / divisor));
    geometry.logical_height = saturating_int32(std::round(static_cast<float>(geometry.physical_height) / divisor));
    geometry.scale = static_cast<float>(scale);
    state.set_geometry(geometry);
    return GeometryChanged{};
}

// Compares with same_reading because a plain == holds NaN to differ from NaN and would report the
// unknown rate again each time.
Outcome display_fps(double fps, PlayerState& state) {
    // libmpv re-reports an unknown rate (NaN under a virtual display) often.
    if (same_reading(fps, state.display_fps.load())) {
        return std::monostate{};
    }
    state.display_fps.store(fps);
    return PlayerEvent(event::DisplayRate{fps});
}

Outcome property_change(const mpv_event& event, float scale, PlayerState& state) {
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    // These three readers give nothing when the format differs, as with MPV_FORMAT_NONE, which
    // libmpv sends for a property without a value. The cases below then break to the empty
    // outcome, and property.data is not touched.
    const auto flag = [&]() -> std::optional<bool> {
        if (property.format != MPV_FORMAT_FLAG) {
            return std::nullopt;
        }
        // libmpv stores a flag as an int, so it must not be read through a bool pointer.
        return *static_cast<const int*>(property.data) != 0;
    };
    const auto real = [&]() -> std::optional<double> {
        if (property.format != MPV_FORMAT_DOUBLE) {
            return std::nullopt;
        }
        return *static_cast<const double*>(property.data);
    };
    // The node belongs to libmpv and lasts only until the next mpv_wait_event, so its values must
    // be taken out during this call.
    const auto node = [&]() -> const mpv_node* {
        return property.format == MPV_FORMAT_NODE ? static_cast<const mpv_node*>(property.data) : nullptr;
    };

    // The enum has a fixed underlying type, so an id that matches no case is harmless to cast and
    // ends in the empty outcome.
    switch (static_cast<Observed>(event.reply_userdata)) {
        case Observed::OsdDimensions:
            if (const mpv_node* value = node()) {
                return osd_dimensions(*value, scale, state);
            }
            break;
        case Observed::Fullscreen:
            if (const auto value = flag()) {
                state.fullscreen.store(*value);
                // The maximised flag is the last one reported by window-maximized and counts only
                // on entering; leaving fullscreen reports false.
                return PlayerEvent(event::Fullscreen{*value, *value && state.maximized.load()});
            }
            break;
        case Observed::Pause:
            if (const auto value = flag()) {
                return PlayerEvent(event::Pause{*value});
            }
            break;
        case Observed::TimePos:
            if (const auto value = real()) {
                return PlayerEvent(event::Position{seconds_to_units(*value, 1e6)});
            }
            break;
        case Observed::Duration:
            if (const auto value = real()) {
                return PlayerEvent(event::Duration{seconds_to_units(*value, 1e6)});
            }
            break;
        case Observed::Speed:
            if (const auto value = real()) {
                return PlayerEvent(event::Speed{*value});
            }
            break;
        case Observed::Seeking:
            if (const auto value = flag()) {
                return PlayerEvent(event::Seeking{*value});
            }
            break;
        case Observed::DisplayFps:
            if (const auto value = real()) {
                return display_fps(*value, state);
            }
            break;
        case Observed::DemuxerCacheState:
            if (const mpv_node* value = node()) {
                return cache_state(*value);
            }
            break;
        case Observed::WindowMaximized:
            if (const auto value = flag()) {
                // Stored without an outcome of its own; the next fullscreen event carries it.
                state.maximized.store(*value);
            }
            break;
        case Observed::DisplayHidpiScale:
            if (const auto value = real()) {
                return display_scale(*value, state);
            }
            break;
        case Observed::PausedForCache:
            if (const auto value = flag()) {
                return PlayerEvent(event::PausedForCache{*value});
            }
            break;
        case Observed::CoreIdle:
            if (const auto value = flag()) {
                return PlayerEvent(event::CoreIdle{*value});
            }
            break;
        case Observed::VideoFrameInfo:
            // Needs no value, only whether there is one: MPV_FORMAT_NONE reports that no frame is
            // available, so this case gives an event for any format.
            return PlayerEvent(event::FrameAvailable{property.format != MPV_FORMAT_NONE});
    }
    return std::monostate{};
}

Outcome end_file(const mpv_event& event) {
    const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
    switch (end.reason) {
        case MPV_END_FILE_REASON_EOF:
        case MPV_END_FILE_REASON_REDIRECT:
            return PlayerEvent(event::EndOfFile{EndClass::Finished, {}});
        case MPV_END_FILE_REASON_ERROR:
            // libmpv fills in the error code only for this reason, so the other branches leave the
            // message empty.
            return PlayerEvent(event::EndOfFile{EndClass::Error, error_message(end.error)});
        // Stop and quit end up here, as does any reason not named above.
        default:
            return PlayerEvent(event::EndOfFile{EndClass::Cancelled, {}});
    }
}

}  // namespace

// The event id decides what event.data points to, so end_file and property_change may only be
// called for their own event kind.
Outcome translate_event(const mpv_event& event, float scale, PlayerState& state) {
    switch (event.event_id) {
        case MPV_EVENT_SHUTDOWN:
            return PlayerShutdown{};
        case MPV_EVENT_END_FILE:
            return end_file(event);
        case MPV_EVENT_FILE_LOADED:
            return PlayerEvent(event::FileLoaded{});
        case MPV_EVENT_PROPERTY_CHANGE:
            return property_change(event, scale, state);
        default:
            return std::monostate{};
    }
}

}  // namespace crv::mpv
