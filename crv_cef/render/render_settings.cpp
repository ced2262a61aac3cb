#include "crv_cef/render/render_settings.h"

#include "config/paths.h"
#include "config/settings_json.h"

namespace crv::cef {

const config::Settings& RenderSettings::get() {
    std::call_once(m_loaded, [this] {
        // A missing or broken file leaves the defaults.
        config::read_settings_file(config::default_settings_file(), m_settings);
    });
    return m_settings;
}

}  // namespace crv::cef
