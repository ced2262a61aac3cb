/*
 * Collects three independently arriving facts about a popup (open, rectangle, options) under one
 * mutex, and hands out a combined copy only when all are present. Opening or closing discards the
 * other two, so a rectangle or options count only if they arrive after set_shown(true).
 */
#include "crv_cef/popup_state.h"

#include <utility>

namespace crv::cef {

void PopupState::set_shown(bool shown) {
    std::lock_guard lock(m_mutex);
    m_shown = shown;
    m_rect_known = false;
    forget_options();
}

void PopupState::set_rect(const cef_rect_t& rect) {
    std::lock_guard lock(m_mutex);
    m_rect = rect;
    m_rect_known = true;
}

void PopupState::set_options(PopupOptions options) {
    std::lock_guard lock(m_mutex);
    m_options = std::move(options);
    m_options_received = true;
}

bool PopupState::dismiss() {
    std::lock_guard lock(m_mutex);
    if (!m_shown) {
        return false;
    }
    m_shown = false;
    // Without options ready() stays empty, even though the rectangle is kept and rect() still
    // returns it.
    forget_options();
    return true;
}

std::optional<ReadyPopup> PopupState::ready() const {
    std::lock_guard lock(m_mutex);
    if (!m_shown || !m_rect_known || !m_options_received) {
        return std::nullopt;
    }
    ReadyPopup popup;
    popup.labels = m_options.labels;
    popup.enabled = m_options.enabled;
    popup.selected = m_options.selected;
    // A page position replaces only the origin: left 40, bottom 120 with a 200x90 rectangle at
    // 38,118 gives 40,120 and 200x90.
    popup.x = m_options.position ? m_options.position->left : m_rect.x;
    popup.y = m_options.position ? m_options.position->bottom : m_rect.y;
    popup.width = m_rect.width;
    popup.height = m_rect.height;
    return popup;
}

bool PopupState::shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::optional<cef_rect_t> PopupState::rect() const {
    std::lock_guard lock(m_mutex);
    return m_rect_known ? std::optional<cef_rect_t>(m_rect) : std::nullopt;
}

void PopupState::forget_options() {
    m_options = PopupOptions{};
    m_options_received = false;
}

}  // namespace crv::cef
