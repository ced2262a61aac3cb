// Test control of the sim engine's renderer: page contexts and the calls and
// property accesses a page's own scripts would make.
#include <chrono>
#include <future>

#include "cef/testing/cef_sim.h"
#include "cef/src/runtime/runtime.h"

namespace cef_sim {

namespace {

using cef_runtime::BrowserState;
using cef_runtime::Runtime;
using cef_runtime::V8ContextData;
using cef_runtime::V8Data;
using cef_runtime::V8Object;
using StatePtr = std::shared_ptr<BrowserState>;

// Bounds the wait in in_page, so a stuck renderer thread gives the fallback instead of hanging the
// test.
constexpr auto kCallLimit = std::chrono::seconds(20);

std::u16string utf16(const std::string& text) {
    cef_cpp::String converted(text);
    return {converted.get()->str, converted.get()->length};
}

// Integers become doubles, so 42 and 42.0 are the same value to the page. Each conversion of a
// JsObject makes a new object, with an identity of its own.
V8Data to_v8(const JsValue& value) {
    struct Convert {
        V8Data operator()(JsUndefined) const { return cef_runtime::V8Undefined{}; }
        V8Data operator()(std::nullptr_t) const { return nullptr; }
        V8Data operator()(bool v) const { return v; }
        V8Data operator()(int v) const { return static_cast<double>(v); }
        V8Data operator()(double v) const { return v; }
        V8Data operator()(const std::string& v) const { return utf16(v); }
        V8Data operator()(JsObject) const { return std::make_shared<V8Object>(); }
    };
    return std::visit(Convert{}, value);
}

// Splits at each dot and keeps empty parts: "a.b" gives "a" and "b", "a." gives "a" and "". An
// empty path gives no parts, which walk takes as the root itself.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        const std::size_t dot = path.find('.', start);
        // Without a further dot the count is huge, and substr cuts it to the end of the text.
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts;
}

// The value at `parts` from `root`; undefined when a step is missing.
V8Data walk(const std::shared_ptr<V8Object>& root, const std::vector<std::string>& parts) {
    // With no parts the loop is skipped and the root is returned, which is how a path without a
    // dot finds the global object as its holder.
    V8Data current = root;
    for (const std::string& part : parts) {
        const auto* object = std::get_if<std::shared_ptr<V8Object>>(&current);
        if (object == nullptr) {
            return cef_runtime::V8Undefined{};
        }
        const auto found = (*object)->properties.find(utf16(part));
        if (found == (*object)->properties.end()) {
            return cef_runtime::V8Undefined{};
        }
        current = found->second.value;
    }
    return current;
}

// The map is read under the mutex, and the shared pointer keeps the context alive after the lock
// is gone, even if a new page replaces it meanwhile.
std::shared_ptr<V8ContextData> context_of(const StatePtr& state, const std::string& frame) {
    std::lock_guard lock(state->mutex);
    const auto found = state->contexts.find(frame);
    return found != state->contexts.end() ? found->second : nullptr;
}

// Runs `work` on TID_RENDERER with the frame's context entered and waits
// for its answer; `fallback` when there is no browser, no context or no
// runtime.
template <typename Result, typename Work>
Result in_page(int id, const std::string& frame, Result fallback, Work work) {
    const StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return fallback;
    }
    // Shared with the task, because after a timeout the caller has left while the task may still
    // run and set its answer. The captures are copies for the same reason, so work must not hold
    // references to the caller's locals.
    auto answer = std::make_shared<std::promise<Result>>();
    std::future<Result> future = answer->get_future();
    const bool posted = Runtime::the().post(TID_RENDERER, [state, frame, answer, fallback, work] {
        const auto context = context_of(state, frame);
        if (context == nullptr) {
            answer->set_value(fallback);
            return;
        }
        // Code called by work asks for the current context, as RecordingFunction does, so the
        // context has to be entered before work runs.
        const cef_runtime::EnteredContext entered(context);
        answer->set_value(work(*context));
    });
    // When nothing was posted there is no answer to wait for. A fallback after the time limit does
    // not mean that work was skipped: it can still run later.
    if (!posted || future.wait_for(kCallLimit) != std::future_status::ready) {
        return fallback;
    }
    return future.get();
}

// A page function that notes its calls in the browser's state and answers
// the value at a path of the page calling it.
class RecordingFunction : public cef_cpp::RefCounted<cef_v8_handler_t> {
public:
    RecordingFunction(StatePtr state, std::string key, std::vector<std::string> returns)
        : m_state(std::move(state)), m_key(std::move(key)), m_returns(std::move(returns)) {
        // The C callback cannot capture anything, so it finds its object again from the handler
        // pointer. The receiver and the arguments arrive with a reference each that the callback
        // has to release.
        api.execute = [](cef_v8_handler_t* s, const cef_string_t*, cef_v8_value_t* receiver,
                         size_t count, cef_v8_value_t* const* arguments, cef_v8_value_t** retval,
                         cef_string_t*) {
            cef_cpp::release(receiver);
            RecordingFunction* self = cef_cpp::self<RecordingFunction>(s);
            std::vector<std::string> call;
            for (size_t i = 0; i < count; ++i) {
                // The argument is turned into text before its reference goes, so the record stays
                // as it was at the call even if the page changes the object later.
                call.push_back(cef_runtime::describe_v8(cef_runtime::v8_data(arguments[i])));
                cef_cpp::release(arguments[i]);
            }
            // No lock is taken: page_function_calls reads the same map from a task on
            // TID_RENDERER, the thread where page functions run.
            self->m_state->page_function_calls[self->m_key].push_back(std::move(call));
            const auto context = cef_cpp::Ref<cef_v8_context_t>::adopt(
                cef_v8_context_get_current_context());
            // Looks the path up at each call, from the global object of the calling context, so
            // the answer follows later changes of the page. With no path, retval is left alone and
            // the caller sees undefined.
            if (!self->m_returns.empty() && context) {
                *retval = cef_runtime::wrap_v8(
                    walk(cef_runtime::v8_context_data(context.get())->global, self->m_returns));
            }
            return 1;
        };
    }

private:
    const StatePtr m_state;                    // immutable
    const std::string m_key;                   // immutable
    const std::vector<std::string> m_returns;  // immutable
};

}  // namespace

// Installs the function in the holder named by all but the last part: "a.b.c" puts c into the
// object at a.b, and "f" goes into the global object. Nothing is defined, and nothing reported,
// when the path is empty or the browser, context or holder is missing.
void define_page_function(int id, const std::string& frame, const std::string& path,
                          const std::string& returns) {
    std::vector<std::string> parts = split(path);
    if (parts.empty()) {
        return;
    }
    const std::string name = parts.back();
    parts.pop_back();
    const StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    // page_function_calls builds the same key, so both need the path spelled alike. The main
    // frame's name is empty, which gives "|a.b" for the path "a.b".
    const std::string key = frame + "|" + path;
    const std::vector<std::string> returned = split(returns);
    in_page(id, frame, false, [state, parts, name, key, returned](V8ContextData& context) {
        const V8Data holder = walk(context.global, parts);
        const auto* object = std::get_if<std::shared_ptr<V8Object>>(&holder);
        if (object == nullptr) {
            return false;
        }
        auto function = std::make_shared<V8Object>();
        // call_page_function refuses an object without this flag.
        function->function = true;
        function->function_name = utf16(name);
        // Takes over the reference that make created, without adding another.
        function->handler = cef_cpp::Ref<cef_v8_handler_t>::adopt(
            &cef_cpp::make<RecordingFunction>(state, key, returned)->api);
        return cef_runtime::set_v8_property(**object, utf16(name), function,
                                            V8_PROPERTY_ATTRIBUTE_NONE);
    });
}

// Returns a copy of the record. The calls are kept with the browser, not the context, so they
// outlast a new page in the frame, but reading them needs the frame to have a context at that
// moment.
std::vector<std::vector<std::string>> page_function_calls(int id, const std::string& frame,
                                                          const std::string& path) {
    const StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return {};
    }
    using Calls = std::vector<std::vector<std::string>>;
    const std::string key = frame + "|" + path;
    return in_page(id, frame, Calls{}, [state, key](V8ContextData&) {
        // Uses find because indexing would add an empty entry for a function that was not called.
        const auto found = state->page_function_calls.find(key);
        return found != state->page_function_calls.end() ? found->second : Calls{};
    });
}

// Queues the change and returns without waiting. The contexts are swapped first, then the program
// hears of the old one's release, and last of the new one's creation.
void create_script_context(int id, const std::string& frame) {
    const StatePtr state = Runtime::the().find_browser(id);
    if (state == nullptr) {
        return;
    }
    Runtime::the().post(TID_RENDERER, [state, frame] {
        auto context = std::make_shared<V8ContextData>();
        context->browser = state;
        context->frame = frame;
        std::shared_ptr<V8ContextData> previous;
        {
            std::lock_guard lock(state->mutex);
            // Checked under the same lock as the swap, so a browser already marked closed gets no
            // new context.
            if (state->closed) {
                return;
            }
            // From here on context_of finds the new context, even while the release of the old one
            // is being reported. The lock is dropped before the handlers run, since they may need
            // the browser's state.
            previous = std::exchange(state->contexts[frame], context);
        }
        auto handler = Runtime::the().render_process_handler();
        if (previous != nullptr) {
            if (handler && handler->on_context_released != nullptr) {
                handler->on_context_released(
                    handler.get(), cef_runtime::make_browser(state, PID_RENDERER),
                    cef_runtime::make_frame(state, PID_RENDERER, frame),
                    cef_runtime::wrap_v8_context(previous));
            }
            // Set after the callback, so the program can still use the old context while it cleans
            // up. It happens without a handler too.
            previous->valid = false;
        }
        if (handler && handler->on_context_created != nullptr) {
            const cef_runtime::EnteredContext entered(context);
            handler->on_context_created(handler.get(),
                                        cef_runtime::make_browser(state, PID_RENDERER),
                                        cef_runtime::make_frame(state, PID_RENDERER, frame),
                                        cef_runtime::wrap_v8_context(context));
        }
    });
}

// The object path is split at its dots but the function name is added whole. An empty object path
// leaves just the name, looked up in the global object. The arguments are converted before the
// task is posted.
PageCallResult call_page_function(int id, const std::string& frame, const std::string& object,
                                  const std::string& function, std::vector<JsValue> arguments) {
    std::vector<V8Data> values;
    for (const JsValue& argument : arguments) {
        values.push_back(to_v8(argument));
    }
    std::vector<std::string> path = split(object);
    path.push_back(function);
    return in_page(id, frame, PageCallResult{}, [path, values](V8ContextData& context) {
        PageCallResult result;
        const V8Data target = walk(context.global, path);
        const auto* callee = std::get_if<std::shared_ptr<V8Object>>(&target);
        // A missing value and one that is not a function both leave called false, the same result
        // as for a frame without a context.
        if (callee == nullptr || !(*callee)->function) {
            return result;
        }
        result.called = true;
        const auto outcome =
            cef_runtime::call_v8_function(*callee, cef_runtime::V8Undefined{}, values);
        result.result = cef_runtime::describe_v8(outcome.result);
        // Stays empty when nothing was thrown.
        result.exception = outcome.exception.value_or("");
        return result;
    });
}

// A missing property gives the text "undefined", while no value at all means that the page could
// not be asked. An empty path describes the global object.
std::optional<std::string> page_value(int id, const std::string& frame, const std::string& path) {
    const std::vector<std::string> parts = split(path);
    return in_page(id, frame, std::optional<std::string>(),
                   [parts](V8ContextData& context) -> std::optional<std::string> {
                       return cef_runtime::describe_v8(walk(context.global, parts));
                   });
}

// An empty path is refused because it names no property. For "a.b" the holder is the object at a,
// which must exist: missing steps are not created. The result comes from set_v8_property, so a
// refused write gives false.
bool assign_page_value(int id, const std::string& frame, const std::string& path, JsValue value) {
    std::vector<std::string> parts = split(path);
    if (parts.empty()) {
        return false;
    }
    const std::string key = parts.back();
    parts.pop_back();
    const V8Data stored = to_v8(value);
    return in_page(id, frame, false, [parts, key, stored](V8ContextData& context) {
        const V8Data holder = walk(context.global, parts);
        const auto* object = std::get_if<std::shared_ptr<V8Object>>(&holder);
        return object != nullptr &&
               cef_runtime::set_v8_property(**object, utf16(key), stored,
                                            V8_PROPERTY_ATTRIBUTE_NONE);
    });
}

}  // namespace cef_sim
