// Reading the arguments of a page message. Pages send what their scripts
// hold, so every reader accepts a missing entry or an entry of another type
// and gives the neutral value instead (0, false, the empty text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "include/capi/cef_values_capi.h"

namespace crv::cef {

// A whole number: a real is rounded half away from zero and clamped to the
// 32-bit range (NaN reads 0); any other entry is read as an integer.
std::int32_t read_number(cef_list_value_t* args, std::size_t index);

// A real number, stored as a real or an integer (0 for anything else).
double read_real(cef_list_value_t* args, std::size_t index);

bool read_flag(cef_list_value_t* args, std::size_t index);

// A text as UTF-8; a lone UTF-16 surrogate becomes U+FFFD.
std::string read_text(cef_list_value_t* args, std::size_t index);

// The text, or nothing when the entry is missing or not a text (the page
// passed null).
std::optional<std::string> read_optional_text(cef_list_value_t* args, std::size_t index);

// The number of entries; 0 without a list.
std::size_t argument_count(cef_list_value_t* args);

}  // namespace crv::cef
