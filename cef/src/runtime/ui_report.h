// Reporting to the program, for every engine: what a browser's page did
// reaches the client's handlers on TID_UI, and only while the browser is
// open.
#pragma once

#include <memory>
#include <utility>

#include "cef/src/runtime/runtime.h"

namespace cef_runtime {

// Posts `call(handler, state)` to TID_UI, where it runs if the browser is
// still open then and its client has a handler of the kind `getter` gives.
// The browser's state and the handler stay referenced while it runs.
template <typename Handler, typename Call>
void report_on_ui(std::shared_ptr<BrowserState> state,
                  Handler* (*cef_client_t::*getter)(cef_client_t*), Call call) {
    Runtime::the().post(TID_UI, [state = std::move(state), getter, call = std::move(call)] {
        const cef_cpp::Ref<Handler> handler = client_handler(state, getter);
        if (handler && !is_closed(state)) {
            call(*handler.get(), state);
        }
    });
}

}  // namespace cef_runtime
