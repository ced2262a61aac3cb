// The process-wide paint mode and default frame rate, set by the run before
// the first layer exists.
#pragma once

#include <cstdint>

namespace crv::cef {

enum class PaintMode : std::uint8_t {
    Software,
    SharedTextures
};

// Sets the mode once; a second call writes a note on standard error and
// keeps the first value. Before any call the mode is software.
void set_paint_mode(PaintMode mode);
PaintMode paint_mode();

// The windowless frame rate for layers that have none of their own; 0 = unset.
void set_default_frame_rate(std::int32_t rate);
std::int32_t default_frame_rate();

// Rounds a refresh rate to whole hertz: +0.5 then truncation, saturating at
// the 32-bit range; not-a-number and rates not above 0 give 0.
std::int32_t round_refresh_rate(double hertz);

}  // namespace crv::cef
