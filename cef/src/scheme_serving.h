// Serving one custom-scheme request through the registered factory, on
// TID_IO: what `cef_sim::fetch` and the chromium engine both answer with.
#pragma once

#include <memory>
#include <string>

#include "cef/testing/cef_sim.h"

namespace cef_runtime {

struct BrowserState;

// TID_IO only. `served` is false when no factory or handler took the URL.
// The factory sees the browser that asks and its main frame, or neither
// when `requester` is null.
cef_sim::FetchResult serve_on_io(const std::string& url, int buffer_size,
                                 const std::shared_ptr<BrowserState>& requester);

}  // namespace cef_runtime
