// The program's input events as the parameters of DevTools' Input domain,
// which the page then sees as trusted events.
#pragma once

#include <nlohmann/json.hpp>

#include "include/capi/cef_client_capi.h"

namespace cef_runtime::chromium {

// Input.dispatchKeyEvent
nlohmann::json key_params(const cef_key_event_t& event);

// Input.dispatchMouseEvent
nlohmann::json mouse_click_params(const cef_mouse_event_t& event, cef_mouse_button_type_t button,
                                  bool up, int click_count);
nlohmann::json mouse_move_params(const cef_mouse_event_t& event);
nlohmann::json mouse_wheel_params(const cef_mouse_event_t& event, int delta_x, int delta_y);

}  // namespace cef_runtime::chromium
