/*
 * Wraps the V8 steps that can fail on a page, so that a missing or mistyped value comes out as an
 * empty result and lookups can be chained without checks in between.
 */
#include "crv_cef/render/page_context.h"

namespace crv::cef {

void in_page_context(cef_frame_t* frame, const std::function<void(cef_v8_context_t*)>& work) {
    const auto context = cef_cpp::Ref<cef_v8_context_t>::adopt(frame->get_v8_context(frame));
    if (!context || context->enter(context.get()) == 0) {
        return;
    }
    work(context.get());
    // Balances the successful enter above; when enter fails, neither `work` nor exit runs.
    context->exit(context.get());
}

cef_cpp::Ref<cef_v8_value_t> page_property(cef_v8_value_t* object, std::string_view key) {
    if (object == nullptr || object->is_object(object) == 0) {
        return {};
    }
    return cef_cpp::Ref<cef_v8_value_t>::adopt(
        object->get_value_bykey(object, cef_cpp::String(key).get()));
}

std::optional<std::string> page_string(const cef_cpp::Ref<cef_v8_value_t>& value) {
    if (!value || value->is_string(value.get()) == 0) {
        return std::nullopt;
    }
    return cef_cpp::take_utf8(value->get_string_value(value.get()));
}

// Doubles are accepted because layout values are often fractional: 10.5 passes the check and is
// read as 10.
std::optional<int> page_int(const cef_cpp::Ref<cef_v8_value_t>& value) {
    if (!value || (value->is_int(value.get()) == 0 && value->is_double(value.get()) == 0)) {
        return std::nullopt;
    }
    return value->get_int_value(value.get());
}

bool page_true(const cef_cpp::Ref<cef_v8_value_t>& value) {
    return value && value->is_bool(value.get()) != 0 && value->get_bool_value(value.get()) != 0;
}

}  // namespace crv::cef
