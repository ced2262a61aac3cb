#include "crv_cef/render/arguments.h"

namespace crv::cef {

void put_argument(cef_list_value_t* list, std::size_t index, cef_v8_value_t* value) {
    if (value == nullptr) {
        return;
    }
    if (value->is_bool(value) != 0) {
        list->set_bool(list, index, value->get_bool_value(value));
    } else if (value->is_int(value) != 0) {
        list->set_int(list, index, value->get_int_value(value));
    } else if (value->is_double(value) != 0) {
        list->set_double(list, index, value->get_double_value(value));
    } else if (value->is_string(value) != 0) {
        cef_string_userfree_t text = value->get_string_value(value);
        const cef_string_t empty{};
        list->set_string(list, index, text != nullptr ? text : &empty);
        cef_string_userfree_free(text);
    }
}

}  // namespace crv::cef
