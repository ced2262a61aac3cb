// The script a browser's every new document runs before its own scripts: it
// takes the engine's binding out of the page's reach, tells the engine the
// document started, builds on `window` what the program set up for the page
// (objects, read-only properties, functions whose calls travel over the
// binding) and then runs the scripts the program ran for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cef/src/runtime/v8_store.h"

namespace cef_runtime::chromium {

struct DocumentScript {
    std::string text;
    // The program's functions in the page, by the number their calls carry.
    std::vector<std::shared_ptr<V8Object>> functions;
};

// `binding` is the engine's binding name, `serial` tells this script from
// the browser's others. `global` holds what the program set on `window`;
// `scripts` are what it ran, in order. Sub-frames get nothing from it.
DocumentScript document_script(const std::string& binding, int serial, const V8Object& global,
                               const std::vector<std::string>& scripts);

// What a page's call of one of those functions sent, when it is one:
// {"d": serial} when a document starts, {"s": serial, "f": function, "a":
// [arguments]} for a call.
struct BindingMessage {
    bool document_started = false;
    int serial = 0;
    std::size_t function = 0;
    std::vector<V8Data> arguments;
};
std::optional<BindingMessage> parse_binding_message(const std::string& payload);

}  // namespace cef_runtime::chromium
