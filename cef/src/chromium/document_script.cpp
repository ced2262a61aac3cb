/*
 * Generates the JavaScript that sets up a new document and decodes what that script sends back.
 * document_script fills the prelude's two markers, lets Builder write the object graph as
 * statements, and puts the program's scripts in a block entered only if the setup function
 * returned true. The functions are numbered as Builder writes them, and a call's payload carries
 * that number, so the text and the function list of one DocumentScript belong together.
 * parse_binding_message reverses the prelude's encoding and gives nothing for a payload of another
 * shape.
 */
#include "cef/src/chromium/document_script.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cef/src/chromium/devtools_message.h"
#include "cef/src/chromium/page_values.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

// The part before the program's objects: helpers kept in a closure, so the
// page can neither call the binding nor change how calls are sent. A call
// sends its arguments as {s: text}, {b: flag}, {d: number}, {n: "NaN" and
// other numbers JSON lacks}, {z: 1} for null, {o: 1} for an object and {}
// for undefined; calls return undefined at once.
constexpr std::string_view kPrelude =
    "if((function(){'use strict';var W=window,B=@BINDING@,S=@SERIAL@,send=W[B];"
    "try{delete W[B];}catch(e){}"
    "if(typeof send!=='function'||W!==W.top)return false;"
    "var str=JSON.stringify,apply=Reflect.apply,wf=String.prototype.toWellFormed,"
    "def=Object.defineProperty;"
    "function enc(v){var t=typeof v;"
    "if(t==='string')return{s:apply(wf,v,[])};"
    "if(t==='boolean')return{b:v};"
    "if(t==='number')return v===v&&v!==1/0&&v!==-1/0&&(v!==0||1/v>0)?{d:v}"
    ":{n:v===0?'-0':String(v)};"
    "if(t==='bigint')return{n:String(v)};"
    "if(v===null)return{z:1};"
    "if(t==='object'||t==='function')return{o:1};"
    "return{};}"
    "function fn(f,n){var g=function(){var a=[];"
    "for(var i=0;i<arguments.length;i++)a[i]=enc(arguments[i]);"
    "send(str({s:S,f:f,a:a}));};"
    "def(g,'name',{value:n});return g;}"
    "function put(o,k,v,a){try{def(o,k,{value:v,writable:!(a&1),enumerable:!(a&2),"
    "configurable:!(a&4)});}catch(e){}}"
    "send(str({d:S}));var o=[];\n";

// Replaces the first occurrence only, which is enough as each marker stands once in the prelude.
std::string replaced(std::string text, std::string_view marker, const std::string& value) {
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? text : text.replace(at, marker.size(), value);
}

// A JavaScript string literal holding exactly these UTF-16 units.
std::string js_string(const std::u16string& text) {
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(unit));
        }
    }
    return out + "\"";
}

// fmt would write "nan" and "inf", which JavaScript would read as variable names. Finite numbers
// get the shortest text that reads back as the same double.
std::string js_number(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    if (number == 0 && std::signbit(number)) {
        return "-0";
    }
    return fmt::format("{}", number);
}

// Serves one build: the members are not reset, so a second build would go on numbering functions
// where the first stopped. For `app` on window with a property `self` that refers to itself, it
// writes o[0]={}; then put(o[0],"self",o[0],0); then put(W,"app",o[0],0); when no attributes are
// set.
class Builder {
public:
    // Objects first (so that shared and cyclic ones are made once), then
    // their properties, then the properties of `window`.
    std::string build(const V8Object& global) {
        // `global` itself gets no o[] entry; its properties go straight onto W at the end.
        for (const auto& [key, property] : global.properties) {
            collect(property.value);
        }
        std::string out;
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            const V8Object& object = *m_order[i];
            out += fmt::format("o[{}]={};\n", i, object.function ? function_literal(object) : "{}");
        }
        // A second loop, because a property may refer to an object with a higher index, which has
        // to exist by then.
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            out += properties(fmt::format("o[{}]", i), *m_order[i]);
        }
        return out + properties("W", global);
    }

    // Complete only after build(), which fills the list while it writes the function literals.
    std::vector<std::shared_ptr<V8Object>> functions() const { return m_functions; }

private:
    void collect(const V8Data& value) {
        const auto* object = std::get_if<std::shared_ptr<V8Object>>(&value);
        if (object == nullptr || m_index.contains(object->get())) {
            return;
        }
        // Entered before its properties are visited; otherwise a cycle would recurse without end.
        m_index[object->get()] = m_order.size();
        m_order.push_back(*object);
        for (const auto& [key, property] : (*object)->properties) {
            collect(property.value);
        }
    }

    // Numbers follow the order of the calls, not the o[] index: functions at o[1] and o[3] become
    // 0 and 1. The lookup turns the reference back into the shared pointer that the list has to
    // keep.
    std::string function_literal(const V8Object& function) {
        const auto shared = m_order[m_index.at(&function)];
        m_functions.push_back(shared);
        return fmt::format("fn({},{})", m_functions.size() - 1, js_string(function.function_name));
    }

    // The attributes go out as a number whose bits the prelude's put() reads: 1 makes the property
    // read-only, 2 hides it from enumeration, 4 makes it non-configurable. put() swallows
    // exceptions, so a property that cannot be defined does not stop those after it.
    std::string properties(const std::string& holder, const V8Object& object) const {
        std::string out;
        for (const auto& [key, property] : object.properties) {
            out += fmt::format("put({},{},{},{});\n", holder, js_string(key), literal(property.value),
                               property.attributes);
        }
        return out;
    }

    std::string literal(const V8Data& value) const {
        if (const bool* flag = std::get_if<bool>(&value)) {
            return *flag ? "true" : "false";
        }
        if (const double* number = std::get_if<double>(&value)) {
            return js_number(*number);
        }
        if (const auto* text = std::get_if<std::u16string>(&value)) {
            return js_string(*text);
        }
        if (std::holds_alternative<std::nullptr_t>(value)) {
            return "null";
        }
        if (const auto* object = std::get_if<std::shared_ptr<V8Object>>(&value)) {
            // at() finds each object because collect() walked the same properties; it would throw
            // for one that was not collected.
            return fmt::format("o[{}]", m_index.at(object->get()));
        }
        // Undefined, and objects of an earlier page.
        return "undefined";
    }

    // Keyed by address, which stays valid because m_order shares ownership of the same objects.
    std::map<const V8Object*, std::size_t> m_index;
    std::vector<std::shared_ptr<V8Object>> m_order;
    std::vector<std::shared_ptr<V8Object>> m_functions;
};

// The first tag with a value of the right kind decides. An object with no usable tag, such as {}
// or {"s": 5}, is undefined; only something that is no object gives none and so refuses the call.
std::optional<V8Data> argument(const json& encoded) {
    if (!encoded.is_object()) {
        return std::nullopt;
    }
    if (const auto text = encoded.find("s"); text != encoded.end() && text->is_string()) {
        return to_utf16(text->get<std::string>());
    }
    if (const auto flag = encoded.find("b"); flag != encoded.end() && flag->is_boolean()) {
        return flag->get<bool>();
    }
    if (const auto number = encoded.find("d"); number != encoded.end() && number->is_number()) {
        // JSON.stringify writes 3.0 as 3, so integers are accepted too and converted.
        return number->get<double>();
    }
    if (const auto special = encoded.find("n"); special != encoded.end() && special->is_string()) {
        const std::string name = special->get<std::string>();
        if (name == "NaN") {
            return std::nan("");
        }
        if (name == "Infinity" || name == "-Infinity") {
            return name[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        }
        // What remains is "-0", which keeps its sign, and the digits of a bigint, which are
        // rounded to the nearest double.
        return std::strtod(name.c_str(), nullptr);
    }
    if (encoded.contains("z")) {
        // A present value that holds JavaScript's null, not an empty optional.
        return nullptr;
    }
    // The program's objects cannot be handed back; a page object arrives
    // as an empty object of its own.
    if (encoded.contains("o")) {
        return std::make_shared<V8Object>();
    }
    return V8Undefined{};
}

}  // namespace

DocumentScript document_script(const std::string& binding, int serial, const V8Object& global,
                               const std::vector<std::string>& scripts) {
    Builder builder;
    DocumentScript script;
    // dump() quotes and escapes the name, so it stands in the script as a string literal.
    script.text = replaced(replaced(std::string(kPrelude), "@BINDING@", json(binding).dump()),
                           "@SERIAL@", std::to_string(serial));
    script.text += builder.build(global);
    // Closes the function the prelude opened and makes its result the condition of the `if`; the
    // prelude returns false earlier in a sub-frame or without a binding.
    script.text += "return true;})()){\n";
    // The program's scripts run as the page's own code (a `var` of theirs is
    // a global), inside the block that only the main frame enters.
    for (const std::string& text : scripts) {
        // The line break ends a trailing // comment and the semicolon keeps the next script from
        // continuing this one's last expression.
        script.text += text + "\n;\n";
    }
    script.text += "}\n";
    script.functions = builder.functions();
    return script;
}

// A call of function 0 with "a" and 3 under serial 7 arrives as
// {"s":7,"f":0,"a":[{"s":"a"},{"d":3}]}. The function number is not compared with the list of
// functions here, so it needs a range check before it is used as an index.
std::optional<BindingMessage> parse_binding_message(const std::string& payload) {
    // Read like a pipe message: nesting is limited before anything is built.
    const ParsedMessage read = parse_message(payload);
    const json& message = read.value;
    if (!read.error.empty() || !message.is_object()) {
        return std::nullopt;
    }
    BindingMessage parsed;
    // Looked for first: a payload with a top-level "d" is a document start or refused, and never
    // read as a call.
    if (const auto started = message.find("d"); started != message.end()) {
        if (!started->is_number_integer()) {
            return std::nullopt;
        }
        parsed.document_started = true;
        parsed.serial = started->get<int>();
        return parsed;
    }
    const auto serial = message.find("s");
    const auto function = message.find("f");
    const auto arguments = message.find("a");
    if (serial == message.end() || !serial->is_number_integer() || function == message.end() ||
        !function->is_number_unsigned() || arguments == message.end() || !arguments->is_array()) {
        return std::nullopt;
    }
    parsed.serial = serial->get<int>();
    parsed.function = function->get<std::size_t>();
    for (const json& encoded : *arguments) {
        const auto value = argument(encoded);
        // One unreadable argument refuses the whole call, since leaving it out would shift the
        // ones after it.
        if (!value) {
            return std::nullopt;
        }
        parsed.arguments.push_back(*value);
    }
    return parsed;
}

}  // namespace cef_runtime::chromium
