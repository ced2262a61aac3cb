// A layer's `<select>` popup as CEF reports it: whether it is open and where.
//
// Threading: any thread; one mutex guards the record and is held only to
// read or change it (never while the platform's popup host is called).
#pragma once

#include <mutex>
#include <optional>

#include "cef/include/cef_base.h"

namespace crv::cef {

class PopupState {
public:
    // CEF opened (true) or closed (false) the popup; a new popup's rectangle
    // is unknown until CEF sizes it.
    void set_shown(bool shown);
    void set_rect(const cef_rect_t& rect);
    // Closes a shown popup from our side (CEF is not told); the rectangle is
    // kept. True when it was shown.
    bool dismiss();

    bool shown() const;
    std::optional<cef_rect_t> rect() const;

private:
    mutable std::mutex m_mutex;  // guards the fields below
    bool m_shown = false;
    cef_rect_t m_rect{};
    bool m_rect_known = false;
};

}  // namespace crv::cef
