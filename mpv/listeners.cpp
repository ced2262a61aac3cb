/*
 * Turns playback notifications into hook calls: one listener sets the sleep inhibition, one sends
 * scripts to the page, one resets the window colour. Each picks out the notification kinds it
 * handles and ignores the rest, and none needs a result from another. page_script only builds
 * text, while page_emission delivers it; the shared state here is an atomic flag with the latest
 * fullscreen-and-maximized value.
 */
#include "mpv/listeners.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <limits>

#include "mpv/hooks.h"
#include "mpv/text.h"

namespace crv::mpv {

namespace {

std::atomic<bool> g_fullscreen_and_maximized{false};

// Microseconds to whole milliseconds, truncated, as the page's 32-bit number.
std::int32_t page_milliseconds(std::int64_t us) {
    // Division comes before clamping: 1999 us gives 1 and -1999 us gives -1, while 3000000000000
    // us gives 3000000000 ms, which would not fit and is held at 2147483647.
    const std::int64_t ms = us / 1000;
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ms < kMin ? kMin : (ms > kMax ? kMax : ms));
}

std::string ranges_json(const std::vector<BufferedRange>& ranges) {
    std::string text = "[";
    for (const BufferedRange& range : ranges) {
        // More than the opening bracket means a range is already there and needs a comma; no
        // ranges give [].
        if (text.size() > 1) {
            text += ',';
        }
        text += fmt::format("{{\"start\":{},\"end\":{}}}", range.start, range.end);
    }
    text += ']';
    return text;
}

}  // namespace

void sleep_inhibitor(const Notification& notification) {
    switch (notification.kind) {
        case NotificationKind::Playing:
        case NotificationKind::Paused:
        case NotificationKind::Finished:
        case NotificationKind::Cancelled:
        case NotificationKind::Error:
        case NotificationKind::MediaKindChanged:
            break;
        default:
            return;
    }
    using platform_abi::SleepInhibit;
    // The level follows the state, not the kind of notification, so a change of media kind during
    // playback updates it. A media kind other than Audio, including Other, also keeps the display
    // on.
    SleepInhibit level = SleepInhibit::Off;
    if (notification.state.playback_state == PlaybackState::Playing) {
        level = notification.state.media_kind == MediaKind::Audio ? SleepInhibit::System
                                                                  : SleepInhibit::SystemAndDisplay;
    }
    call_sleep_inhibit_hook(level);
}

std::optional<std::string> page_script(const Notification& notification) {
    switch (notification.kind) {
        case NotificationKind::Playing:
            return "window._nativeEmit('playing')";
        case NotificationKind::Paused:
            return "window._nativeEmit('paused')";
        case NotificationKind::Finished:
            return "window._nativeEmit('finished')";
        case NotificationKind::Cancelled:
            return "window._nativeEmit('canceled')";
        case NotificationKind::Error:
            // The message goes through json_string because it becomes part of a script; an empty
            // text is replaced by a general one.
            return fmt::format("window._nativeEmit('error',{})",
                               json_string(notification.error_text.empty() ? "Playback error" : notification.error_text));
        case NotificationKind::SeekingChanged:
            // Only the start of a seek is told to the page here; its end gives no script.
            return notification.seeking ? std::optional<std::string>("window._nativeEmit('seeking')") : std::nullopt;
        case NotificationKind::Loaded:
            return notification.state.same_item ? std::optional<std::string>("window._nativeEmit('paused')")
                                                : std::nullopt;
        case NotificationKind::Position:
            return fmt::format("window._nativeUpdatePosition({})", page_milliseconds(notification.state.position_us));
        case NotificationKind::Duration:
            return fmt::format("window._nativeUpdateDuration({})", page_milliseconds(notification.state.duration_us));
        case NotificationKind::Rate:
            return fmt::format("window._nativeSetRate({})", number_text(notification.state.speed));
        case NotificationKind::Fullscreen:
            // fmt writes a bool as true or false, which are valid script literals.
            return fmt::format("window._nativeFullscreenChanged({})", notification.state.fullscreen);
        case NotificationKind::BufferedRanges:
            return fmt::format("window._nativeUpdateBufferedRanges({})", ranges_json(notification.state.buffered_ranges));
        default:
            return std::nullopt;
    }
}

void page_emission(const Notification& notification) {
    if (notification.kind == NotificationKind::Fullscreen) {
        // Stored first, so the new flag can already be read while the page hook runs.
        g_fullscreen_and_maximized.store(notification.state.fullscreen_and_maximized);
    }
    if (notification.kind == NotificationKind::DisplayRate) {
        call_display_rate_hook(notification.state.display_rate);
        return;
    }
    if (const std::optional<std::string> script = page_script(notification)) {
        call_page_call_hook(*script);
    }
}

void window_colour_reset(const Notification& notification) {
    switch (notification.kind) {
        case NotificationKind::Finished:
        case NotificationKind::Cancelled:
        case NotificationKind::Error:
            call_video_colour_hook(false);
            break;
        default:
            break;
    }
}

bool last_fullscreen_and_maximized() {
    return g_fullscreen_and_maximized.load();
}

}  // namespace crv::mpv
