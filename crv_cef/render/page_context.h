// Small steps shared by the render process's reads and calls of page values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "include/capi/cef_browser_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_v8_capi.h"

namespace crv::cef {

// Renderer thread. Runs `work` inside the frame's current page context
// (entered for the call); nothing when the frame has no context.
void in_page_context(cef_frame_t* frame, const std::function<void(cef_v8_context_t*)>& work);

// `object[key]`; empty when `object` is missing or not an object.
cef_cpp::Ref<cef_v8_value_t> page_property(cef_v8_value_t* object, std::string_view key);

// The value as text, when it is a string.
std::optional<std::string> page_string(const cef_cpp::Ref<cef_v8_value_t>& value);

// The value as a 32-bit integer, when it is a number (fractions truncated).
std::optional<int> page_int(const cef_cpp::Ref<cef_v8_value_t>& value);

// True only for the boolean true.
bool page_true(const cef_cpp::Ref<cef_v8_value_t>& value);

}  // namespace crv::cef
