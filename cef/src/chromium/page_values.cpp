/*
 * Lets the program read, change and call objects that live in a page, by turning its script values
 * into DevTools arguments and the page's answers into V8Data. page_global wraps the document's
 * globalThis in a PageObject; reads and calls on it go through call_on, which blocks for the
 * answer, and from_remote wraps an object or function in that answer in a further PageObject. The
 * other way round, call_argument sends page objects by id and the program's own objects as a JSON
 * copy.
 */
#include "cef/src/chromium/page_values.h"

#include <cmath>
#include <cstdlib>

#include "cef/cpp/cef_cpp.h"
#include "cef/src/chromium/devtools_message.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

// A program that waits on a busy page gives up after this; the read then
// answers undefined, as for a property the page does not have.
constexpr std::chrono::milliseconds kPageCallLimit{5000};

// Numbers JSON cannot carry travel as DevTools' "unserializable" texts.
json number_argument(double number) {
    // The JSON library writes NaN and the infinities as null, so without these branches the page
    // would be handed null.
    if (std::isnan(number)) {
        return {{"unserializableValue", "NaN"}};
    }
    if (std::isinf(number)) {
        return {{"unserializableValue", number > 0 ? "Infinity" : "-Infinity"}};
    }
    // -0.0 == 0 is true, so the sign bit is what tells the two zeros apart.
    if (number == 0 && std::signbit(number)) {
        return {{"unserializableValue", "-0"}};
    }
    return {{"value", number}};
}

// strtod stops at the first character that does not fit, so "12n" gives 12 and "-0" keeps its
// sign. A big integer beyond 2^53 is rounded to a nearby double.
double unserializable_number(const std::string& text) {
    if (text == "NaN") {
        return std::nan("");
    }
    if (text == "Infinity" || text == "-Infinity") {
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    // "-0" and big integers such as "12n".
    return std::strtod(text.c_str(), nullptr);
}

// Objects the program built itself reach a page as plain data: their
// functions cannot be called from there, so they are left out.
json plain_data(const V8Data& value, int depth);

// A property that has no plain form is left out with its key rather than sent as null: an object
// with a = 1 and a function f becomes {"a":1}.
json object_data(const V8Object& object, int depth) {
    json out = json::object();
    for (const auto& [key, property] : object.properties) {
        const json entry = plain_data(property.value, depth + 1);
        if (!entry.is_discarded()) {
            out[to_utf8(key)] = entry;
        }
    }
    return out;
}

json plain_data(const V8Data& value, int depth) {
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    if (const double* number = std::get_if<double>(&value)) {
        // Inside an object a NaN or infinity turns into null, as JSON.stringify does. A number
        // passed as an argument of its own goes through number_argument instead and keeps its
        // value.
        return std::isfinite(*number) ? json(*number) : json(nullptr);
    }
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        return to_utf8(*text);
    }
    if (std::holds_alternative<std::nullptr_t>(value)) {
        return nullptr;
    }
    const auto* object = std::get_if<std::shared_ptr<V8Object>>(&value);
    // The outermost object has depth 0, so 16 levels are copied and an object at depth 16 is left
    // out. The limit is also what ends the recursion for an object that contains itself.
    if (object != nullptr && !(*object)->function && depth < 16) {
        return object_data(**object, depth);
    }
    // Undefined, functions and page objects end here too. The discarded value is a marker, not
    // data: callers test for it before they build a message.
    return json(json::value_t::discarded);
}

json call_argument(const V8Data& value, const PageDocument& document);

class PageObject final : public V8PageObject {
public:
    PageObject(std::shared_ptr<const PageDocument> document, std::string id, bool function)
        : m_document(std::move(document)), m_id(std::move(id)), m_function(function) {}

    // DevTools keeps a remote object alive in the page until its id is released, so without this
    // the page could not collect it. Nothing here waits for or looks at the answer.
    ~PageObject() override {
        m_document->connection->send("Runtime.releaseObject", {{"objectId", m_id}},
                                     m_document->session, {});
    }

    // Each instance releases its id when destroyed, so a copy would release the same one twice.
    PageObject(const PageObject&) = delete;
    PageObject& operator=(const PageObject&) = delete;

    bool is_function() const override { return m_function; }

    // Undefined stands for a missing property, a getter that threw and a page that did not answer
    // alike.
    V8Data get(const std::u16string& key) override {
        const auto answer =
            call_on("function(k){return this[k];}", json::array({{{"value", to_utf8(key)}}}));
        return answer ? from_remote(m_document, *answer) : V8Data(V8Undefined{});
    }

    bool has(const std::u16string& key) override {
        const auto answer = call_on("function(k){return k in this;}",
                                    json::array({{{"value", to_utf8(key)}}}), true);
        return answer && member(*answer, "value", false);
    }

    // In the attribute bits 1 means read-only, 2 not enumerable and 4 not configurable, so 5
    // defines a property that can be enumerated but neither written nor reconfigured. An accessor
    // has no 'value' in its descriptor, so assigning runs its setter. The result is false for a
    // read-only property, an exception or no answer.
    bool set(const std::u16string& key, const V8Data& value, int attributes) override {
        // A property the page already has keeps its own attributes; a new
        // one gets those the program asked for.
        static const char* const kSet =
            "function(k,v,a){"
            "var d=Object.getOwnPropertyDescriptor(this,k);"
            "if(d){if('value' in d&&!d.writable)return false;this[k]=v;return true;}"
            "if(!a){this[k]=v;return true;}"
            "Object.defineProperty(this,k,{value:v,writable:!(a&1),enumerable:!(a&2),"
            "configurable:!(a&4)});return true;}";
        const auto answer = call_on(kSet,
                                    json::array({{{"value", to_utf8(key)}},
                                                 call_argument(value, *m_document),
                                                 {{"value", attributes}}}),
                                    true);
        return answer && member(*answer, "value", false);
    }

    std::optional<V8Data> call(const V8Data& receiver,
                               const std::vector<V8Data>& arguments) override {
        // The receiver travels first and the wrapper cuts it off again: f called on r with 1 and 2
        // sends [r, 1, 2], and the page runs Reflect.apply(f, r, [1, 2]).
        json values = json::array({call_argument(receiver, *m_document)});
        for (const V8Data& argument : arguments) {
            values.push_back(call_argument(argument, *m_document));
        }
        const auto answer = call_on(
            "function(t){return Reflect.apply(this,t,Array.prototype.slice.call(arguments,1));}",
            std::move(values));
        if (!answer) {
            // Kept apart from a call that returned undefined, which yields a V8Undefined value.
            return std::nullopt;
        }
        return from_remote(m_document, *answer);
    }

    std::u16string function_name() override {
        const V8Data name = get(u"name");
        const auto* text = std::get_if<std::u16string>(&name);
        return text != nullptr ? *text : std::u16string();
    }

    const std::string& id() const { return m_id; }
    const PageDocument& document() const { return *m_document; }

private:
    // The remote result of `declaration` called on this object; nothing
    // when it threw or the page did not answer.
    std::optional<json> call_on(const char* declaration, json arguments, bool by_value = false) {
        const CommandResult result = m_document->connection->call(
            "Runtime.callFunctionOn",
            {{"functionDeclaration", declaration},
             {"objectId", m_id},
             {"arguments", std::move(arguments)},
             {"returnByValue", by_value}},
            m_document->session, kPageCallLimit);
        // A function that threw still counts as an answered command, with the exception described
        // beside the result, so ok alone does not show success.
        if (!result.ok || result.result.contains("exceptionDetails")) {
            return std::nullopt;
        }
        return member(result.result, "result", json::object());
    }

    const std::shared_ptr<const PageDocument> m_document;  // immutable
    const std::string m_id;                                // immutable
    const bool m_function;                                 // immutable
};

json call_argument(const V8Data& value, const PageDocument& document) {
    if (std::holds_alternative<V8Undefined>(value)) {
        return json::object();
    }
    if (const double* number = std::get_if<double>(&value)) {
        return number_argument(*number);
    }
    if (const auto* page = std::get_if<std::shared_ptr<V8PageObject>>(&value)) {
        // Context ids are unique only within a session, which is why both are compared. An
        // argument without a value or an id, the empty object, is how DevTools passes undefined.
        const auto* object = dynamic_cast<const PageObject*>(page->get());
        // An object of another document means nothing in this one.
        if (object != nullptr && object->document().context_id == document.context_id &&
            object->document().session == document.session) {
            return {{"objectId", object->id()}};
        }
        return json::object();
    }
    const json data = plain_data(value, 0);
    return data.is_discarded() ? json::object() : json{{"value", data}};
}

}  // namespace

std::string to_utf8(const std::u16string& text) {
    cef_string_t view{};
    // The final 0 asks for no copy: the view borrows the characters of text, so it owns nothing to
    // free.
    cef_string_utf16_set(text.data(), text.size(), &view, 0);
    return cef_cpp::to_utf8(&view);
}

std::u16string to_utf16(const std::string& text) {
    const cef_cpp::String converted(text);
    return {converted.get()->str, converted.get()->length};
}

std::shared_ptr<V8PageObject> page_global(const std::shared_ptr<const PageDocument>& document) {
    const CommandResult result = document->connection->call(
        "Runtime.evaluate", {{"expression", "globalThis"}, {"contextId", document->context_id}},
        document->session, kPageCallLimit);
    const std::string id =
        result.ok ? member(member(result.result, "result", json::object()), "objectId", std::string()) : "";
    // A failed command, a timeout and an answer without an object id all come out as null.
    if (id.empty()) {
        return nullptr;
    }
    return std::make_shared<PageObject>(document, id, false);
}

V8Data from_remote(const std::shared_ptr<const PageDocument>& document, const json& remote) {
    const std::string type = member(remote, "type", std::string("undefined"));
    // Tested before the type, because NaN also has type "number" but no value, and would be read
    // as 0 below.
    if (remote.contains("unserializableValue")) {
        return unserializable_number(member(remote, "unserializableValue", std::string()));
    }
    if (type == "boolean") {
        return member(remote, "value", false);
    }
    if (type == "number") {
        return member(remote, "value", 0.0);
    }
    if (type == "string") {
        return to_utf16(member(remote, "value", std::string()));
    }
    // Null has type "object" and no id; without this branch it would fall through to undefined.
    if (type == "object" && member(remote, "subtype", std::string()) == "null") {
        return nullptr;
    }
    const std::string id = member(remote, "objectId", std::string());
    if ((type == "object" || type == "function") && !id.empty()) {
        return std::make_shared<PageObject>(document, id, type == "function");
    }
    return V8Undefined{};
}

}  // namespace cef_runtime::chromium
