#include <string_view>

#include "cef/include/cef_app.h"

namespace {

bool is_subprocess_launch(const cef_main_args_t* args) {
    if (args == nullptr) {
        return false;
    }
    for (int i = 1; i < args->argc; ++i) {
        if (std::string_view(args->argv[i]).starts_with("--type=")) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int cef_execute_process(const cef_main_args_t* args, cef_app_t* application,
                                   void* /*windows_sandbox_info*/) {
    const bool subprocess = is_subprocess_launch(args);
    if (application != nullptr) {
        application->base.release(&application->base);
    }
    // Sub-process roles run inside the engine; they have nothing to do here yet.
    return subprocess ? 0 : -1;
}
