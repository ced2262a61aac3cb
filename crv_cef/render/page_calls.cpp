/*
 * Turns a call request from the browser process into a V8 call: the function is looked up on the
 * page's global object at call time, then each argument becomes a V8 value inside the entered
 * context.
 */
#include "crv_cef/render/page_calls.h"

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_v8_capi.h"
#include "crv_cef/render/page_context.h"

namespace crv::cef {

namespace {

cef_v8_value_t* to_v8(const PageArgument& argument) {
    if (const bool* flag = std::get_if<bool>(&argument)) {
        return cef_v8_value_create_bool(*flag ? 1 : 0);
    }
    return cef_v8_value_create_string(cef_cpp::String(std::get<std::string>(argument)).get());
}

}  // namespace

void call_page_function(cef_frame_t* frame, std::string_view name,
                        const std::vector<PageArgument>& arguments) {
    in_page_context(frame, [&](cef_v8_context_t* context) {
        const auto global = cef_cpp::Ref<cef_v8_value_t>::adopt(context->get_global(context));
        const auto function = page_property(global.get(), name);
        if (!function || function->is_function(function.get()) == 0) {
            return;
        }
        std::vector<cef_v8_value_t*> values;
        for (const PageArgument& argument : arguments) {
            values.push_back(to_v8(argument));
        }
        // The execute call takes over the reference each value was created with, so none is
        // released here; only the result is ours to drop.
        cef_cpp::release(
            function->execute_function(function.get(), nullptr, values.size(), values.data()));
    });
}

}  // namespace crv::cef
