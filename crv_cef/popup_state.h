// A layer's `<select>` popup: whether CEF has it open, where CEF puts it, and
// what the page says it lists. The popup is shown on the platform once all
// three are known.
//
// Threading: any thread; one mutex guards the record and is held only to
// read or change it (never while the platform's popup host is called, and
// never together with the layer's surface mutex).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "include/capi/cef_base_capi.h"

namespace crv::cef {

// Where the page puts its list: the `<select>`'s left edge and bottom.
struct PagePosition {
    std::int32_t left = 0;
    std::int32_t bottom = 0;
};

// The page's description of its focused `<select>`.
struct PopupOptions {
    std::vector<std::string> labels;
    std::int32_t selected = -1;            // -1: none
    std::vector<std::int32_t> enabled;     // indexes of the options that can be chosen
    std::optional<PagePosition> position;  // when the page gave one
};

// A popup ready to be shown: options, position and size.
struct ReadyPopup {
    std::vector<std::string> labels;
    std::vector<std::int32_t> enabled;
    std::int32_t selected = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class PopupState {
public:
    // CEF opened (true) or closed (false) the popup; a new popup's rectangle
    // and options are unknown until CEF sizes it and the page describes it.
    void set_shown(bool shown);
    void set_rect(const cef_rect_t& rect);
    void set_options(PopupOptions options);
    // Closes a shown popup from our side (CEF is not told); the rectangle is
    // kept. True when it was shown.
    bool dismiss();

    // The popup to show, once it is open, sized and described.
    std::optional<ReadyPopup> ready() const;
    bool shown() const;
    std::optional<cef_rect_t> rect() const;

private:
    void forget_options();

    mutable std::mutex m_mutex;  // guards the fields below
    bool m_shown = false;
    cef_rect_t m_rect{};
    bool m_rect_known = false;
    PopupOptions m_options;
    bool m_options_received = false;
};

}  // namespace crv::cef
