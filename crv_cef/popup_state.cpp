#include "crv_cef/popup_state.h"

#include <utility>

namespace crv::cef {

void PopupState::set_shown(bool shown) {
    std::lock_guard lock(m_mutex);
    m_shown = shown;
    m_rect_known = false;
}

void PopupState::set_rect(const cef_rect_t& rect) {
    std::lock_guard lock(m_mutex);
    m_rect = rect;
    m_rect_known = true;
}

bool PopupState::dismiss() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_shown, false);
}

bool PopupState::shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::optional<cef_rect_t> PopupState::rect() const {
    std::lock_guard lock(m_mutex);
    return m_rect_known ? std::optional<cef_rect_t>(m_rect) : std::nullopt;
}

}  // namespace crv::cef
