// Serving one custom-scheme request through the registered factory, on
// TID_IO: what `cef_sim::fetch` and the chromium engine both answer with.
#pragma once

#include <string>

#include "cef/include/cef_sim.h"

namespace cef_runtime {

// TID_IO only. `served` is false when no factory or handler took the URL.
cef_sim::FetchResult serve_on_io(const std::string& url, int buffer_size);

}  // namespace cef_runtime
