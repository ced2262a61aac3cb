// Script values and contexts of the sim engine's renderer.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/v8_store.h"

namespace cef_runtime {

namespace {

// Contexts entered on TID_RENDERER, innermost last.
thread_local std::vector<std::shared_ptr<V8ContextData>> t_entered;

bool on_renderer() { return cef_currently_on(TID_RENDERER) != 0; }

// A null struct or null buffer reads as empty text. The length is taken from the struct, so
// embedded zero characters survive.
std::u16string text_of(const cef_string_t* value) {
    if (value == nullptr || value->str == nullptr) {
        return {};
    }
    return {value->str, value->length};
}

// The last argument 1 makes the string own a copy, so the result outlives `text`. The caller has
// to free it.
cef_string_userfree_t userfree(const std::u16string& text) {
    cef_string_userfree_t out = cef_string_userfree_alloc();
    cef_string_utf16_set(text.data(), text.size(), out, 1);
    return out;
}

// The view borrows the buffer of `text` (last argument 0), so it needs no clearing and must not
// outlive this call.
std::string utf8(const std::u16string& text) {
    cef_string_t view{};
    cef_string_utf16_set(text.data(), text.size(), &view, 0);
    return cef_cpp::to_utf8(&view);
}

// A reference-counted handle that fills the C function table for one V8Data. The table holds plain
// function pointers, so the lambdas capture nothing and find their value again from the `s` they
// are passed. Primitives are held by value, while objects are held by shared_ptr: two handles over
// one object see each other's property writes.
class V8Value : public cef_cpp::RefCounted<cef_v8_value_t> {
public:
    explicit V8Value(V8Data initial) : m_data(std::move(initial)) {
        api.is_valid = [](cef_v8_value_t*) { return 1; };
        api.is_undefined = [](cef_v8_value_t* s) { return holds<V8Undefined>(s); };
        api.is_null = [](cef_v8_value_t* s) { return holds<std::nullptr_t>(s); };
        api.is_bool = [](cef_v8_value_t* s) { return holds<bool>(s); };
        // Numbers are stored as double whatever created them, so being an int is a question of
        // value: 3.0 is both int and double, 2.5 is only a double. NaN fails because it never
        // equals itself, and infinity passes the trunc test but fails the range test.
        api.is_int = [](cef_v8_value_t* s) {
            const double* number = std::get_if<double>(&data(s));
            return number != nullptr && std::trunc(*number) == *number &&
                           *number >= std::numeric_limits<int32_t>::min() &&
                           *number <= std::numeric_limits<int32_t>::max()
                       ? 1
                       : 0;
        };
        api.is_double = [](cef_v8_value_t* s) { return holds<double>(s); };
        api.is_string = [](cef_v8_value_t* s) { return holds<std::u16string>(s); };
        // Functions answer yes here as well, since they are stored as the same two object types.
        api.is_object = [](cef_v8_value_t* s) {
            return object(s) != nullptr || page(s) != nullptr ? 1 : 0;
        };
        api.is_function = [](cef_v8_value_t* s) {
            const V8Object* o = object(s);
            const V8PageObject* p = page(s);
            return (o != nullptr && o->function) || (p != nullptr && p->is_function()) ? 1 : 0;
        };
        // Adopting `that` releases the caller's reference on return. The comparison is the
        // variant's: the kinds must match, primitives and strings compare by content, and objects
        // compare by pointer, so two separate objects with equal properties are not the same.
        api.is_same = [](cef_v8_value_t* s, cef_v8_value_t* that) {
            const auto other = cef_cpp::Ref<cef_v8_value_t>::adopt(that);
            return that != nullptr && data(s) == data(that) ? 1 : 0;
        };
        api.get_bool_value = [](cef_v8_value_t* s) {
            const bool* value = std::get_if<bool>(&data(s));
            return value != nullptr && *value ? 1 : 0;
        };
        api.get_int_value = [](cef_v8_value_t* s) -> int32_t {
            const double* number = std::get_if<double>(&data(s));
            // NaN has to leave early: clamp would pass it through, and casting it to an integer is
            // undefined behaviour.
            if (number == nullptr || std::isnan(*number)) {
                return 0;
            }
            // Truncates toward zero and then saturates, so the cast always fits: 2.9 gives 2, -2.9
            // gives -2 and 3e9 gives 2147483647.
            return static_cast<int32_t>(
                std::clamp(std::trunc(*number),
                           static_cast<double>(std::numeric_limits<int32_t>::min()),
                           static_cast<double>(std::numeric_limits<int32_t>::max())));
        };
        api.get_double_value = [](cef_v8_value_t* s) {
            const double* number = std::get_if<double>(&data(s));
            return number != nullptr ? *number : 0.0;
        };
        // Does not convert: a number or bool yields null rather than its text.
        api.get_string_value = [](cef_v8_value_t* s) -> cef_string_userfree_t {
            const auto* text = std::get_if<std::u16string>(&data(s));
            return text != nullptr ? userfree(*text) : nullptr;
        };
        api.has_value_bykey = [](cef_v8_value_t* s, const cef_string_t* key) {
            if (V8PageObject* p = page(s)) {
                return p->has(text_of(key)) ? 1 : 0;
            }
            const V8Object* o = object(s);
            return o != nullptr && o->properties.contains(text_of(key)) ? 1 : 0;
        };
        // Tells two misses apart: a value that is no object returns null, while an object without
        // the key returns a handle to undefined.
        api.get_value_bykey = [](cef_v8_value_t* s, const cef_string_t* key) -> cef_v8_value_t* {
            if (V8PageObject* p = page(s)) {
                return wrap_v8(p->get(text_of(key)));
            }
            const V8Object* o = object(s);
            if (o == nullptr) {
                return nullptr;
            }
            const auto found = o->properties.find(text_of(key));
            return wrap_v8(found != o->properties.end() ? found->second.value : V8Undefined{});
        };
        api.set_value_bykey = [](cef_v8_value_t* s, const cef_string_t* key,
                                 cef_v8_value_t* value, cef_v8_propertyattribute_t attribute) {
            // Adopted before the checks so that the reference to `value` is released on each
            // return path, refusals included.
            const auto owned = cef_cpp::Ref<cef_v8_value_t>::adopt(value);
            V8PageObject* p = page(s);
            if (p != nullptr && value != nullptr) {
                return p->set(text_of(key), data(value), attribute) ? 1 : 0;
            }
            V8Object* o = object(s);
            if (o == nullptr || value == nullptr) {
                return 0;
            }
            return set_v8_property(*o, text_of(key), data(value), attribute) ? 1 : 0;
        };
        api.get_function_name = [](cef_v8_value_t* s) -> cef_string_userfree_t {
            if (V8PageObject* p = page(s)) {
                return p->is_function() ? userfree(p->function_name()) : nullptr;
            }
            const V8Object* o = object(s);
            return o != nullptr && o->function ? userfree(o->function_name) : nullptr;
        };
        // Null covers several outcomes: not a function, a page call without a result, or a handler
        // that threw. A function that merely returns nothing gives a handle to undefined instead.
        api.execute_function = [](cef_v8_value_t* s, cef_v8_value_t* receiver, size_t count,
                                  cef_v8_value_t* const* arguments) -> cef_v8_value_t* {
            const auto owned_receiver = cef_cpp::Ref<cef_v8_value_t>::adopt(receiver);
            std::vector<V8Data> values;
            for (size_t i = 0; i < count; ++i) {
                // Each argument's reference is dropped at the end of its loop turn. That is fine
                // because its data has been copied into `values` by then; for objects the copy
                // shares ownership.
                const auto owned = cef_cpp::Ref<cef_v8_value_t>::adopt(arguments[i]);
                values.push_back(arguments[i] != nullptr ? data(arguments[i]) : V8Undefined{});
            }
            if (V8PageObject* p = page(s)) {
                if (!p->is_function()) {
                    return nullptr;
                }
                auto result = p->call(receiver != nullptr ? data(receiver) : V8Undefined{}, values);
                return result ? wrap_v8(std::move(*result)) : nullptr;
            }
            // Fetched as the shared_ptr rather than through object(), because call_v8_function
            // takes the shared pointer.
            const auto* function = std::get_if<std::shared_ptr<V8Object>>(&data(s));
            if (function == nullptr || !(*function)->function) {
                return nullptr;
            }
            V8CallOutcome outcome = call_v8_function(
                *function, receiver != nullptr ? data(receiver) : V8Undefined{}, values);
            return outcome.exception ? nullptr : wrap_v8(std::move(outcome.result));
        };
    }

    // The reference points into the handle, so it is valid only while the handle lives. Copy the
    // data before releasing the handle.
    static const V8Data& data(cef_v8_value_t* s) { return cef_cpp::self<V8Value>(s)->m_data; }

private:
    template <typename T>
    static int holds(cef_v8_value_t* s) {
        return std::holds_alternative<T>(data(s)) ? 1 : 0;
    }
    static V8Object* object(cef_v8_value_t* s) {
        const auto* o = std::get_if<std::shared_ptr<V8Object>>(&data(s));
        return o != nullptr ? o->get() : nullptr;
    }
    static V8PageObject* page(cef_v8_value_t* s) {
        const auto* p = std::get_if<std::shared_ptr<V8PageObject>>(&data(s));
        return p != nullptr ? p->get() : nullptr;
    }

    const V8Data m_data;  // immutable; an object's properties change in place
};

// A handle over shared context data. Several handles can stand for one context, so identity is
// decided by the V8ContextData pointer and not by the handle's address.
class V8Context : public cef_cpp::RefCounted<cef_v8_context_t> {
public:
    explicit V8Context(std::shared_ptr<V8ContextData> context) : m_context(std::move(context)) {
        api.is_valid = [](cef_v8_context_t* s) { return of(s)->valid ? 1 : 0; };
        api.get_browser = [](cef_v8_context_t* s) {
            return make_browser(of(s)->browser, PID_RENDERER);
        };
        api.get_frame = [](cef_v8_context_t* s) {
            return make_frame(of(s)->browser, PID_RENDERER, of(s)->frame, of(s)->document_url);
        };
        // Once a real page has supplied its window, that one wins; before then the runtime's own
        // object is returned.
        api.get_global = [](cef_v8_context_t* s) {
            const V8ContextData* data = of(s);
            return data->page_global ? wrap_v8(data->page_global) : wrap_v8(data->global);
        };
        // Pushes without looking for duplicates, so a context entered twice has to be exited
        // twice.
        api.enter = [](cef_v8_context_t* s) {
            if (!on_renderer()) {
                return 0;
            }
            t_entered.push_back(v8_context_data(s));
            return 1;
        };
        // Contexts leave in reverse order of entry. After entering A and then B, exiting A returns
        // 0 and changes nothing; B must go first. Any handle over the same data will do, not just
        // the one that entered.
        api.exit = [](cef_v8_context_t* s) {
            if (t_entered.empty() || t_entered.back() != v8_context_data(s)) {
                return 0;
            }
            t_entered.pop_back();
            return 1;
        };
        api.is_same = [](cef_v8_context_t* s, cef_v8_context_t* that) {
            const auto other = cef_cpp::Ref<cef_v8_context_t>::adopt(that);
            return that != nullptr && v8_context_data(s) == v8_context_data(that) ? 1 : 0;
        };
    }

    std::shared_ptr<V8ContextData> m_context;

private:
    // A borrowed pointer, kept alive by the handle `s`.
    static V8ContextData* of(cef_v8_context_t* s) {
        return cef_cpp::self<V8Context>(s)->m_context.get();
    }
};

}  // namespace

cef_v8_value_t* wrap_v8(V8Data data) { return &cef_cpp::make<V8Value>(std::move(data))->api; }

cef_v8_context_t* wrap_v8_context(std::shared_ptr<V8ContextData> context) {
    return &cef_cpp::make<V8Context>(std::move(context))->api;
}

std::shared_ptr<V8ContextData> v8_context_data(cef_v8_context_t* context) {
    return cef_cpp::self<V8Context>(context)->m_context;
}

const V8Data& v8_data(cef_v8_value_t* value) { return V8Value::data(value); }

// Unlike the enter callback this does not check the thread, so the caller must already be on
// TID_RENDERER.
EnteredContext::EnteredContext(std::shared_ptr<V8ContextData> context) {
    t_entered.push_back(std::move(context));
}

// Pops whatever is innermost without comparing it. Contexts entered inside the guard's lifetime
// must therefore be exited before it ends, or the wrong one is removed.
EnteredContext::~EnteredContext() { t_entered.pop_back(); }

// Builds C handles for the receiver and arguments, runs the handler's execute, and turns its
// out-parameters into an outcome. A missing handler, or one that reports the call as not handled,
// leaves the result undefined with no exception. No context is entered here.
V8CallOutcome call_v8_function(const std::shared_ptr<V8Object>& function, const V8Data& receiver,
                               const std::vector<V8Data>& arguments) {
    V8CallOutcome outcome{V8Undefined{}, std::nullopt};
    const cef_cpp::Ref<cef_v8_handler_t>& handler = function->handler;
    if (!handler || handler->execute == nullptr) {
        return outcome;
    }
    std::vector<cef_v8_value_t*> values;
    for (const V8Data& argument : arguments) {
        // These new references are handed to the handler along with the receiver's; nothing here
        // releases them after the call.
        values.push_back(wrap_v8(argument));
    }
    cef_v8_value_t* retval = nullptr;
    cef_string_t exception{};
    // Borrows the function's own name buffer. The null destructor marks it as not owned, so nobody
    // frees it, and the const_cast is needed only because the C struct has a mutable pointer.
    const cef_string_t name{
        const_cast<char16_t*>(function->function_name.data()),
        function->function_name.size(), nullptr};
    const int handled = handler->execute(handler.get(), &name, wrap_v8(receiver), values.size(),
                                         values.data(), &retval, &exception);
    // Adopted before the outcome is examined, so a value the handler set is released even if it
    // returned 0 or raised an exception.
    const auto owned_retval = cef_cpp::Ref<cef_v8_value_t>::adopt(retval);
    // An exception takes precedence over a return value. Its length decides, so an empty message
    // counts as no exception.
    if (handled != 0 && exception.length > 0) {
        outcome.exception = cef_cpp::to_utf8(&exception);
    } else if (handled != 0 && retval != nullptr) {
        // Copies the data out while owned_retval still holds the handle.
        outcome.result = V8Value::data(retval);
    }
    // Frees text the handler may have allocated. It runs on every path past the call, and only
    // after the message has been converted.
    cef_string_utf16_clear(&exception);
    return outcome;
}

// Attributes are fixed when a key is first added. A later write replaces the value but ignores the
// attributes passed with it: a key created with none stays writable even if the next write asks
// for read-only.
bool set_v8_property(V8Object& object, const std::u16string& key, V8Data value, int attributes) {
    auto found = object.properties.find(key);
    if (found != object.properties.end()) {
        if ((found->second.attributes & V8_PROPERTY_ATTRIBUTE_READONLY) != 0) {
            return false;
        }
        found->second.value = std::move(value);
        return true;
    }
    object.properties.emplace(key, V8Property{std::move(value), attributes});
    return true;
}

// std::visit picks the overload for the kind held. Objects list their keys but not their values,
// so an object that contains itself still ends. Text is quoted without escaping.
std::string describe_v8(const V8Data& data) {
    struct Describe {
        std::string operator()(V8Undefined) const { return "undefined"; }
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(bool value) const { return value ? "true" : "false"; }
        std::string operator()(double value) const { return fmt::format("{}", value); }
        std::string operator()(const std::u16string& text) const {
            return "\"" + utf8(text) + "\"";
        }
        std::string operator()(const std::shared_ptr<V8Object>& object) const {
            if (object->function) {
                return "function " + utf8(object->function_name);
            }
            std::string keys;
            for (const auto& entry : object->properties) {
                // The comma goes in front of each key but the first. The map is sorted, so
                // properties added as b, then a, print as "object {a,b}".
                keys += (keys.empty() ? "" : ",") + utf8(entry.first);
            }
            return "object {" + keys + "}";
        }
        std::string operator()(const std::shared_ptr<V8PageObject>& object) const {
            return object->is_function() ? "page function" : "page object";
        }
    };
    return std::visit(Describe{}, data);
}

}  // namespace cef_runtime

using cef_runtime::V8Data;
using cef_runtime::wrap_v8;

extern "C" {

// Makes a new handle on each call, so compare results with is_same and not by pointer. The stack
// is per thread, and null means no context is entered here.
cef_v8_context_t* cef_v8_context_get_current_context(void) {
    if (cef_runtime::t_entered.empty() || !cef_runtime::on_renderer()) {
        return nullptr;
    }
    return cef_runtime::wrap_v8_context(cef_runtime::t_entered.back());
}

cef_v8_value_t* cef_v8_value_create_undefined(void) {
    return cef_runtime::on_renderer() ? wrap_v8(cef_runtime::V8Undefined{}) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_null(void) {
    // The bare nullptr selects the variant's null kind, not an empty object pointer.
    return cef_runtime::on_renderer() ? wrap_v8(nullptr) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_bool(int value) {
    // The comparison yields a real bool; passing the int on would not select the bool kind. Any
    // nonzero value, such as 2, becomes true.
    return cef_runtime::on_renderer() ? wrap_v8(value != 0) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_int(int32_t value) {
    // A double represents each int32_t exactly, so get_int_value returns the same number.
    return cef_runtime::on_renderer() ? wrap_v8(static_cast<double>(value)) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_double(double value) {
    return cef_runtime::on_renderer() ? wrap_v8(value) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_string(const cef_string_t* value) {
    // A null `value` creates an empty string, not a null value.
    return cef_runtime::on_renderer() ? wrap_v8(cef_runtime::text_of(value)) : nullptr;
}

cef_v8_value_t* cef_v8_value_create_object(cef_v8_accessor_t* accessor,
                                           cef_v8_interceptor_t* interceptor) {
    // Objects keep plain stored properties with no hooks, so a request for an accessor or
    // interceptor is refused with null.
    if (!cef_runtime::on_renderer() || accessor != nullptr || interceptor != nullptr) {
        return nullptr;
    }
    return wrap_v8(std::make_shared<cef_runtime::V8Object>());
}

cef_v8_value_t* cef_v8_value_create_function(const cef_string_t* name,
                                             cef_v8_handler_t* handler) {
    // Taken over before the checks, so a refused call still releases the handler.
    auto owned = cef_cpp::Ref<cef_v8_handler_t>::adopt(handler);
    if (!cef_runtime::on_renderer() || !owned) {
        return nullptr;
    }
    auto function = std::make_shared<cef_runtime::V8Object>();
    function->function = true;
    function->function_name = cef_runtime::text_of(name);
    // The function object now holds the handler's reference, keeping it alive as long as any
    // handle or property shares the function.
    function->handler = std::move(owned);
    return wrap_v8(std::move(function));
}

}  // extern "C"
