// Process messages: a name and an argument list.
#include <string>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_process_message_capi.h"
#include "cef/src/runtime/value_store.h"

namespace cef_runtime {
namespace {

// The name is the message's own, while the argument list sits behind a shared pointer so that list
// wrappers can refer to the same data.
class ProcessMessage : public cef_cpp::RefCounted<cef_process_message_t> {
public:
    ProcessMessage(std::u16string name, std::shared_ptr<ListData> arguments)
        : m_name(std::move(name)), m_arguments(std::move(arguments)) {
        api.is_valid = [](cef_process_message_t*) { return 1; };
        api.copy = [](cef_process_message_t* s) {
            ProcessMessage* m = cef_cpp::self<ProcessMessage>(s);
            // The arguments are copied in depth, so later changes to either message's list do not
            // show in the other.
            return &cef_cpp::make<ProcessMessage>(m->m_name, deep_copy(*m->m_arguments))->api;
        };
        api.get_name = [](cef_process_message_t* s) {
            const std::u16string& text = cef_cpp::self<ProcessMessage>(s)->m_name;
            cef_string_userfree_t out = cef_string_userfree_alloc();
            // The final 1 asks for a copy of the characters. The caller frees the result, which
            // must not point into m_name.
            cef_string_utf16_set(text.data(), text.size(), out,
                                 1);
            return out;
        };
        api.get_argument_list = [](cef_process_message_t* s) {
            // Passes on the shared pointer itself, not a deep copy as `copy` does.
            return wrap_list(cef_cpp::self<ProcessMessage>(s)->m_arguments);
        };
    }

private:
    std::u16string m_name;
    std::shared_ptr<ListData> m_arguments;
};

}  // namespace
}  // namespace cef_runtime

// A null name gives no message, but a name without characters gives a message with an empty name.
// The argument list starts empty, and the caller owns the returned reference.
extern "C" cef_process_message_t* cef_process_message_create(const cef_string_t* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::u16string text;
    if (name->str != nullptr) {
        text.assign(name->str, name->length);
    }
    return &cef_cpp::make<cef_runtime::ProcessMessage>(
                std::move(text), std::make_shared<cef_runtime::ListData>())
                ->api;
}
