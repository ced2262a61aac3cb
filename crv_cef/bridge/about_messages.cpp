// The about panel's messages.
#include <array>
#include <string>

#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_call.h"
#include "platform_abi/platform.h"

namespace crv::cef {

namespace {

void about_open_path(const PageCall& c) {
    const std::string path = read_text(c.args, 0);
    if (!path.empty()) {
        platform_abi::get().open_external_url("file://" + path);
    }
}

constexpr std::array kAboutMessages{
    PageMessage{"aboutOpenPath", about_open_path},
    // The layer leaves the registry once its browser has closed.
    PageMessage{"aboutDismiss", [](const PageCall& c) { c.layer->close(); }},
};

}  // namespace

std::span<const PageMessage> about_messages() { return kAboutMessages; }

}  // namespace crv::cef
