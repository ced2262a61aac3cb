#include "crv_cef/bridge/page_script_sink.h"

#include <string>

#include "crv_cef/bridge/app_context.h"
#include "mpv/mpv.h"

namespace crv::cef {

void evaluate_in_main_page(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return;
    }
    if (const LayerPtr layer = main_layer()) {
        // The layer takes its browser under its own mutex and calls CEF
        // with no lock held.
        layer->run_script(std::string(text));
    }
}

void install_page_script_sink() { mpv::install_page_call_hook(evaluate_in_main_page); }

}  // namespace crv::cef
