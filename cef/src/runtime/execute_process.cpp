// Process entry: tells a sub-process launch (a "--type=" switch) from the
// user's launch of the browser process.
#include <string_view>

#include "include/capi/cef_app_capi.h"

#if defined(_WIN32)
#include <shellapi.h>
#endif

namespace {

#if defined(_WIN32)
// On Windows the main arguments carry only the module handle: the switches
// come from the process's own command line.
bool is_subprocess_launch(const cef_main_args_t* /*args*/) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return false;
    }
    bool subprocess = false;
    for (int i = 1; i < argc; ++i) {
        subprocess = subprocess || std::wstring_view(argv[i]).starts_with(L"--type=");
    }
    LocalFree(argv);
    return subprocess;
}
#else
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
#endif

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
