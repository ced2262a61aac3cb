// The settings a render process shows its pages: its own copy of the record,
// read from "settings.json" in the per-user configuration directory the
// first time a page needs it. A render process gets no command line, so a
// configuration directory given to the browser process does not apply here.
// The copy is never written and never follows later changes made in the
// browser process.
#pragma once

#include <mutex>

#include "config/settings.h"

namespace crv::cef {

class RenderSettings {
public:
    // Loads the file on the first call; later calls return the same record.
    const config::Settings& get();

private:
    std::once_flag m_loaded;
    config::Settings m_settings;  // written once under m_loaded, then read only
};

}  // namespace crv::cef
