/*
 * Guards the reads of a page's argument list: `has` treats a null list or an index past the end as
 * a missing entry, and `type_at` reports that as VTYPE_INVALID, so a reader can decide on the type
 * alone. Numbers need the most care, because a page's number may be stored as an integer or a
 * real.
 */
#include "crv_cef/bridge/arguments.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cef/cpp/cef_cpp.h"

namespace crv::cef {

namespace {

bool has(cef_list_value_t* args, std::size_t index) {
    return args != nullptr && index < args->get_size(args);
}

cef_value_type_t type_at(cef_list_value_t* args, std::size_t index) {
    return has(args, index) ? args->get_type(args, index) : VTYPE_INVALID;
}

}  // namespace

std::int32_t read_number(cef_list_value_t* args, std::size_t index) {
    switch (type_at(args, index)) {
        case VTYPE_INVALID: return 0;
        case VTYPE_DOUBLE: break;
        default: return args->get_int(args, index);
    }
    const double value = args->get_double(args, index);
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // std::round rounds halves away from zero.
    const double rounded = std::round(value);
    // The clamp must come before the cast, since an out-of-range conversion is undefined: 3e9
    // becomes 2147483647, and infinities end at the limits too.
    return static_cast<std::int32_t>(std::clamp(
        rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
        static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

double read_real(cef_list_value_t* args, std::size_t index) {
    // A page's whole number (a delay of 1 s) arrives as an integer entry.
    switch (type_at(args, index)) {
        case VTYPE_INT: return args->get_int(args, index);
        case VTYPE_DOUBLE: return args->get_double(args, index);
        default: return 0.0;
    }
}

bool read_flag(cef_list_value_t* args, std::size_t index) {
    return has(args, index) && args->get_bool(args, index) != 0;
}

std::string read_text(cef_list_value_t* args, std::size_t index) {
    // Missing and empty texts look alike to callers; `read_optional_text` keeps a missing one
    // apart.
    return read_optional_text(args, index).value_or(std::string());
}

std::optional<std::string> read_optional_text(cef_list_value_t* args, std::size_t index) {
    if (type_at(args, index) != VTYPE_STRING) {
        return std::nullopt;
    }
    return cef_cpp::take_utf8(args->get_string(args, index));
}

std::size_t argument_count(cef_list_value_t* args) {
    return args != nullptr ? args->get_size(args) : 0;
}

}  // namespace crv::cef
