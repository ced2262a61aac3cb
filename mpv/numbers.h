// Saturating conversions from libmpv's and the page's real numbers.
#pragma once

#include <cstdint>

namespace crv::mpv {

// Truncates toward zero; out-of-range values saturate and NaN gives 0.
std::int64_t saturating_int64(double value);
std::int32_t saturating_int32(float value);

// Whether two readings of a value are the same; an unknown reading (NaN)
// equals another unknown one, so it is reported once, not at every report.
bool same_reading(double a, double b);

// Seconds to a finer unit (1e6 for microseconds, 1e7 for ticks of 100 ns).
std::int64_t seconds_to_units(double seconds, double units_per_second);

}  // namespace crv::mpv
