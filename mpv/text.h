// How numbers are written into libmpv property values and command words,
// and how texts are written into page scripts.
#pragma once

#include <cstdint>
#include <string>

namespace crv::mpv {

// A track number for "vid", "aid" and "sid": 0 is "no", anything else its
// decimal digits ("-1", "3").
std::string track_text(std::int64_t track);

// The shortest decimal text that reads back as the same double, without an
// exponent and without a trailing ".0" (1.5, 10, 0, -0.25).
std::string number_text(double value);

// The text as a JSON string literal for a page script: quote, backslash and
// control characters escaped (\u00xx with lower-case digits where there is no
// short escape), invalid UTF-8 replaced by U+FFFD.
std::string json_string(const std::string& text);

}  // namespace crv::mpv
