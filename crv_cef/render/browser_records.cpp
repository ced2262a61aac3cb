#include "crv_cef/render/browser_records.h"

namespace crv::cef {

void BrowserRecords::store(int browser_id, LayerSpec spec) {
    std::lock_guard lock(m_mutex);
    m_records[browser_id] = std::move(spec);
}

void BrowserRecords::remove(int browser_id) {
    std::lock_guard lock(m_mutex);
    m_records.erase(browser_id);
}

std::optional<LayerSpec> BrowserRecords::find(int browser_id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_records.find(browser_id);
    return found != m_records.end() ? std::optional<LayerSpec>(found->second) : std::nullopt;
}

}  // namespace crv::cef
