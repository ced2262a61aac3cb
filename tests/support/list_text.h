// The shape of a process message's argument list as one line of text:
// i5, d1.5, b1, n, s"x" and nested lists in brackets, e.g. [s"a" i3 [i0 i2]].
#pragma once

#include <fmt/format.h>

#include <string>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_values_capi.h"

namespace crv::testing {

inline std::string describe_list(cef_list_value_t* list) {
    std::string out = "[";
    for (size_t i = 0; i < list->get_size(list); ++i) {
        out += i == 0 ? "" : " ";
        switch (list->get_type(list, i)) {
            case VTYPE_NULL: out += "n"; break;
            case VTYPE_BOOL: out += fmt::format("b{}", list->get_bool(list, i)); break;
            case VTYPE_INT: out += fmt::format("i{}", list->get_int(list, i)); break;
            case VTYPE_DOUBLE: out += fmt::format("d{}", list->get_double(list, i)); break;
            case VTYPE_STRING:
                out += fmt::format("s\"{}\"", cef_cpp::take_utf8(list->get_string(list, i)));
                break;
            case VTYPE_LIST: {
                const auto inner = cef_cpp::Ref<cef_list_value_t>::adopt(list->get_list(list, i));
                out += describe_list(inner.get());
                break;
            }
            default: out += "?"; break;
        }
    }
    return out + "]";
}

}  // namespace crv::testing
