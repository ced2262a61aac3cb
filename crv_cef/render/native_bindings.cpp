/*
 * Exposes native functions to a page as members of one global object and forwards each call to the
 * browser process. Installation creates a function per name, all sharing a single handler. When
 * the page calls one, the handler packs the arguments into a message named after the function, and
 * the message leaves through the frame of the current V8 context.
 */
#include "crv_cef/render/native_bindings.h"

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_process_message_capi.h"
#include "crv_cef/render/arguments.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

// One handler serves every `cvpNative` function: the called function's name
// is the message's name. The page gets undefined back and never an exception.
class NativeCallForwarder : public cef_cpp::RefCounted<cef_v8_handler_t> {
public:
    NativeCallForwarder() {
        api.execute = [](cef_v8_handler_t*, const cef_string_t* name, cef_v8_value_t* object,
                         size_t count, cef_v8_value_t* const* arguments, cef_v8_value_t**,
                         cef_string_t*) CEF_CALLBACK {
            // CEF hands the callback a reference to the object and to each argument, so they must
            // be released here even though the object is not used.
            cef_cpp::release(object);
            const auto message =
                Ref<cef_process_message_t>::adopt(cef_process_message_create(name));
            const auto list =
                message ? Ref<cef_list_value_t>::adopt(message->get_argument_list(message.get()))
                        : Ref<cef_list_value_t>();
            // Runs through all arguments even without a list, because their references still have
            // to be released. The index is the argument's own position, so a skipped value does
            // not shift later ones.
            for (size_t i = 0; i < count; ++i) {
                if (list) {
                    put_argument(list.get(), i, arguments[i]);
                }
                cef_cpp::release(arguments[i]);
            }
            send_from_current_page(message);
            // Reports the call as handled even if nothing was sent; with the return value and
            // exception left unset, the page sees undefined.
            return 1;
        };
    }

private:
    static void send_from_current_page(const Ref<cef_process_message_t>& message) {
        // A current context exists only while V8 is running a call, so this must happen inside
        // execute.
        const auto context = Ref<cef_v8_context_t>::adopt(cef_v8_context_get_current_context());
        if (!message || !context) {
            return;
        }
        const auto frame = Ref<cef_frame_t>::adopt(context->get_frame(context.get()));
        if (frame) {
            send_to_browser(frame.get(), message.get());
        }
    }
};

}  // namespace

void install_native_bindings(cef_v8_context_t* context, const std::vector<std::string>& functions) {
    const auto native = Ref<cef_v8_value_t>::adopt(cef_v8_value_create_object(nullptr, nullptr));
    const auto global = Ref<cef_v8_value_t>::adopt(context->get_global(context));
    if (!native || !global) {
        return;
    }
    const auto handler = Ref<cef_v8_handler_t>::adopt(&cef_cpp::make<NativeCallForwarder>()->api);
    for (const std::string& name : functions) {
        const cef_cpp::String key(name);
        // Each function gets its own reference to the handler, which therefore outlives this
        // method's local one.
        cef_v8_value_t* function = cef_v8_value_create_function(key.get(), handler.share());
        if (function != nullptr) {
            // Setting the value hands over the function's reference, so it is not released here.
            native->set_value_bykey(native.get(), key.get(), function,
                                    V8_PROPERTY_ATTRIBUTE_READONLY);
        }
    }
    // Published last, once its functions are in place; read-only keeps page scripts from assigning
    // over the name.
    global->set_value_bykey(global.get(), cef_cpp::String("cvpNative").get(), native.share(),
                            V8_PROPERTY_ATTRIBUTE_READONLY);
}

}  // namespace crv::cef
