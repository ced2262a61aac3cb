/*
 * Maps browser ids to layer descriptions behind one mutex. Writers replace, edit or erase a
 * record, and find returns a copy, so a caller's description is unaffected by later updates.
 */
#include "crv_cef/render/browser_records.h"

namespace crv::cef {

void BrowserRecords::store(int browser_id, LayerDescription description) {
    std::lock_guard lock(m_mutex);
    m_records[browser_id] = std::move(description);
}

void BrowserRecords::remove(int browser_id) {
    std::lock_guard lock(m_mutex);
    m_records.erase(browser_id);
}

void BrowserRecords::update_page_settings(int browser_id, std::string server_url,
                                          std::string settings_json) {
    std::lock_guard lock(m_mutex);
    // An unknown id is ignored rather than inserted, which would create a record with only these
    // two fields filled.
    if (const auto found = m_records.find(browser_id); found != m_records.end()) {
        found->second.server_url = std::move(server_url);
        found->second.settings_json = std::move(settings_json);
    }
}

std::optional<LayerDescription> BrowserRecords::find(int browser_id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_records.find(browser_id);
    return found != m_records.end() ? std::optional<LayerDescription>(found->second) : std::nullopt;
}

}  // namespace crv::cef
