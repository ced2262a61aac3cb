/*
 * Keeps a video colour and a page colour, picks one by whether a video is current, and hands it to
 * the outputs when it differs from the last one shown. The setters store their value under the
 * mutex and pass through one gate, which opens with enable and closes with uninstall. The
 * process-wide functions reach the single record through an atomic pointer, so they can be called
 * before it is installed.
 */
#include "crv_cef/bridge/window_colour.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>

#include "base/fatal.h"
#include "config/settings.h"
#include "mpv/mpv.h"
#include "platform_abi/platform.h"

namespace crv::cef {

namespace {

// Serves as both colours at installation, so the first text is "#101010" whichever of the two is
// chosen.
constexpr std::uint32_t kStartColour = 0x101010;

std::unique_ptr<WindowColour> g_record;           // written once, before it is published
std::atomic<WindowColour*> g_published{nullptr};  // the record, once installed

}  // namespace

WindowColour::WindowColour(std::uint32_t video_colour, std::uint32_t page_colour,
                           WindowColourOutputs outputs)
    : m_outputs(std::move(outputs)), m_video_colour(video_colour), m_page_colour(page_colour) {}

void WindowColour::set_video_colour(std::uint32_t rgb) {
    std::lock_guard lock(m_mutex);
    m_video_colour = rgb;
    apply_if_live_locked();
}

void WindowColour::set_page_colour(std::uint32_t rgb) {
    std::lock_guard lock(m_mutex);
    m_page_colour = rgb;
    apply_if_live_locked();
}

void WindowColour::set_video_is_current(bool video) {
    std::lock_guard lock(m_mutex);
    if (m_video_is_current == video) {
        return;
    }
    m_video_is_current = video;
    apply_if_live_locked();
}

void WindowColour::enable() {
    std::lock_guard lock(m_mutex);
    m_enabled = true;
    apply_if_live_locked();
}

void WindowColour::uninstall() {
    std::lock_guard lock(m_mutex);
    m_installed = false;
}

// Skips the installed and enabled gate, which lets the installation show a colour before changes
// are enabled.
void WindowColour::apply() {
    std::lock_guard lock(m_mutex);
    apply_locked();
}

void WindowColour::apply_if_live_locked() {
    // A change made before enable is stored but not shown; enable then applies the latest state.
    if (m_installed && m_enabled) {
        apply_locked();
    }
}

void WindowColour::apply_locked() {
    const std::uint32_t shown = m_video_is_current ? m_video_colour : m_page_colour;
    // m_applied is needed because m_last_applied starts at 0: without it a first colour of black
    // would count as already shown.
    if (m_applied && m_last_applied == shown) {
        return;
    }
    m_applied = true;
    m_last_applied = shown;
    // Calling an empty std::function throws, so each output is tested first.
    if (m_outputs.caption) {
        m_outputs.caption(shown);
    }
    if (m_outputs.text) {
        // The mask drops bits above the 24 colour bits and the padding keeps six digits:
        // 0xFF0000FF gives "#0000ff".
        m_outputs.text(fmt::format("#{:06x}", shown & 0xFFFFFFU));
    }
}

WindowColourOutputs program_window_colour_outputs() {
    WindowColourOutputs outputs;
    outputs.text = [](std::string_view text) { mpv::set_video_background(text); };
    const platform_abi::PlatformTable& platform = platform_abi::get();
    const auto saved = static_cast<platform_abi::DecorationMode>(
        config::read_setting(&config::Settings::window_decorations));
    // Without server-themed frames the caption stays empty and only libmpv's background follows
    // the colour.
    if (platform.effective_decorations(saved) == platform_abi::kDecorationsServerThemed) {
        outputs.caption = [](std::uint32_t rgb) { platform_abi::get().set_caption_color(rgb); };
    }
    return outputs;
}

void install_window_colour(WindowColourOutputs outputs) {
    if (g_published.load() != nullptr) {
        fatal("install_window_colour called twice");
    }
    g_record = std::make_unique<WindowColour>(kStartColour, kStartColour, std::move(outputs));
    // Applied before publication, so no other thread can change the colours ahead of the first
    // showing.
    g_record->apply();
    g_published.store(g_record.get());
    // Until enable has been called this only stores the captured colour; the screen keeps the
    // starting one.
    g_record->set_video_colour(mpv::captured_video_background());
}

WindowColour* window_colour() { return g_published.load(); }

void set_page_theme_colour(std::uint32_t rgb) {
    if (WindowColour* record = window_colour()) {
        record->set_page_colour(rgb);
    }
}

void set_video_is_current(bool video) {
    if (WindowColour* record = window_colour()) {
        record->set_video_is_current(video);
    }
}

void enable_window_colour() {
    if (WindowColour* record = window_colour()) {
        record->enable();
    }
}

void uninstall_window_colour() {
    if (WindowColour* record = window_colour()) {
        record->uninstall();
    }
}

}  // namespace crv::cef
