// The renderer's script values behind `cef_v8_value_t` and `cef_v8_context_t`.
// Everything here lives on TID_RENDERER and is touched only there.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_v8_capi.h"

namespace cef_runtime {

struct BrowserState;
struct V8Object;
class V8PageObject;

struct V8Undefined {
    bool operator==(const V8Undefined&) const = default;
};
// Objects are either the runtime's own (`V8Object`: the sim's pages, and what
// the program builds before a real page exists) or live in a real page.
using V8Data = std::variant<V8Undefined, std::nullptr_t, bool, double, std::u16string,
                            std::shared_ptr<V8Object>, std::shared_ptr<V8PageObject>>;

// An object of a real page (the chromium engine): every read, write and
// call goes to the page and waits for its answer.
class V8PageObject {
public:
    virtual ~V8PageObject() = default;
    virtual bool is_function() const = 0;
    // Undefined when the page has no such property or the read failed.
    virtual V8Data get(const std::u16string& key) = 0;
    virtual bool has(const std::u16string& key) = 0;
    // False when the property exists read-only or the page refused.
    virtual bool set(const std::u16string& key, const V8Data& value, int attributes) = 0;
    // Nothing when the call threw or did not reach the page.
    virtual std::optional<V8Data> call(const V8Data& receiver, const std::vector<V8Data>& arguments) = 0;
    virtual std::u16string function_name() = 0;
};

struct V8Property {
    V8Data value;
    int attributes = V8_PROPERTY_ATTRIBUTE_NONE;
};

struct V8Object {
    std::map<std::u16string, V8Property> properties;
    // Functions only.
    cef_cpp::Ref<cef_v8_handler_t> handler;
    std::u16string function_name;
    bool function = false;
};

// One page's context in one frame ("" is the main frame).
struct V8ContextData {
    std::shared_ptr<BrowserState> browser;
    std::string frame;
    std::shared_ptr<V8Object> global = std::make_shared<V8Object>();
    // Set once the context's document runs in a real page: `window` is then
    // the page's own, and `global` only held what the program set up for it.
    std::shared_ptr<V8PageObject> page_global;
    // Set with page_global, never changed after: the URL of the document the
    // context belongs to, which its frame reports; "" when the engine could
    // not tell. The frame may show another document by the time a call the
    // document made is handled.
    std::optional<std::string> document_url;
    bool valid = true;
};

// A handle over existing data (one reference for the caller).
cef_v8_value_t* wrap_v8(V8Data data);
cef_v8_context_t* wrap_v8_context(std::shared_ptr<V8ContextData> context);
std::shared_ptr<V8ContextData> v8_context_data(cef_v8_context_t* context);
// The data behind a value handle this runtime made.
const V8Data& v8_data(cef_v8_value_t* value);

// Enters a context for the lifetime of the guard.
class EnteredContext {
public:
    explicit EnteredContext(std::shared_ptr<V8ContextData> context);
    ~EnteredContext();
    EnteredContext(const EnteredContext&) = delete;
    EnteredContext& operator=(const EnteredContext&) = delete;
};

struct V8CallOutcome {
    V8Data result;
    std::optional<std::string> exception;  // the call threw this message
};
// Calls `function` (a function object) as the page would.
V8CallOutcome call_v8_function(const std::shared_ptr<V8Object>& function, const V8Data& receiver,
                               const std::vector<V8Data>& arguments);

// Property write with the page's rules: false when `object` has the key
// read-only.
bool set_v8_property(V8Object& object, const std::u16string& key, V8Data value, int attributes);

// "undefined", "null", "true", "42", "1.5", "\"text\"", "function name",
// "object {a,b}".
std::string describe_v8(const V8Data& data);

}  // namespace cef_runtime
