// The per-browser `LayerDescription` a render process keeps: stored when the
// renderer learns of a browser, read when a page of it gets its bindings.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "crv_cef/layer_description.h"

namespace crv::cef {

class BrowserRecords {
public:
    // Replaces an older record of the same browser.
    void store(int browser_id, LayerDescription description);
    void remove(int browser_id);
    // New settings for the browser's next documents; nothing without a record.
    void update_page_settings(int browser_id, std::string server_url, std::string settings_json);
    std::optional<LayerDescription> find(int browser_id) const;

private:
    mutable std::mutex m_mutex;  // guards m_records
    std::unordered_map<int, LayerDescription> m_records;
};

}  // namespace crv::cef
