#include "mpv/numbers.h"

#include <cmath>
#include <limits>

namespace crv::mpv {

namespace {

template <typename Integer, typename Real>
Integer saturating(Real value) {
    // The lowest value is a power of two and exact in any real type; the
    // highest plus one is its negation.
    constexpr Real kLow = static_cast<Real>(std::numeric_limits<Integer>::min());
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= -kLow) {
        return std::numeric_limits<Integer>::max();
    }
    if (value < kLow) {
        return std::numeric_limits<Integer>::min();
    }
    return static_cast<Integer>(value);
}

}  // namespace

std::int64_t saturating_int64(double value) {
    return saturating<std::int64_t>(value);
}

std::int32_t saturating_int32(float value) {
    return saturating<std::int32_t>(value);
}

std::int64_t seconds_to_units(double seconds, double units_per_second) {
    return saturating_int64(seconds * units_per_second);
}

bool same_reading(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace crv::mpv
