// Serving one custom-scheme request through the registered factory, on
// TID_IO: what the sim's test fetches and the chromium engine both answer with.
#pragma once

#include <memory>
#include <string>

#include "cef/src/runtime/runtime_types.h"

namespace cef_runtime {

struct BrowserState;

// TID_IO only. `served` is false when no factory or handler took the URL.
// The factory sees the browser that asks and its main frame, or neither
// when `requester` is null.
FetchResult serve_on_io(const std::string& url, int buffer_size,
                        const std::shared_ptr<BrowserState>& requester);

}  // namespace cef_runtime
