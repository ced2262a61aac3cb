// The application handler given to `cef_execute_process` and
// `cef_initialize`, with its browser- and render-process handlers.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "cef/include/cef_app.h"
#include "crv_cef/layer_spec.h"

namespace crv::cef {

// The per-browser `LayerSpec` a render process keeps, shared by the
// application handler and its render-process handler.
class BrowserRecords {
public:
    void store(int browser_id, LayerSpec spec);
    void remove(int browser_id);
    std::optional<LayerSpec> find(int browser_id) const;

private:
    mutable std::mutex m_mutex;  // guards m_records
    std::unordered_map<int, LayerSpec> m_records;
};

// A new application handler (one reference for the caller).
cef_app_t* make_app();

// The records of the handler's render process (for the page bindings).
std::shared_ptr<BrowserRecords> browser_records(cef_app_t* app);

// Main thread: builds the settings and calls `cef_initialize` with a fresh
// application handler. False when CEF refused.
bool initialize_cef(const cef_main_args_t& args);

}  // namespace crv::cef
