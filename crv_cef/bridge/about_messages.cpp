// The about panel's actions.
#include <string>

#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_actions.h"
#include "platform_abi/platform.h"

namespace crv::cef::actions {

void about_open_path(const PageCall& c) {
    const std::string path = read_text(c.args, 0);
    if (!path.empty()) {
        platform_abi::get().open_external_url("file://" + path);
    }
}

// The layer leaves the registry once its browser has closed.
void about_dismiss(const PageCall& c) { c.layer->close(); }

}  // namespace crv::cef::actions
