/*
 * Picks CEF's argument form at compile time; on Windows argc and argv go unused.
 */
#include "crv_cef/main_args.h"

namespace crv::cef {

cef_main_args_t make_main_args([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(_WIN32)
    return cef_main_args_t{GetModuleHandleW(nullptr)};
#else
    return cef_main_args_t{argc, argv};
#endif
}

}  // namespace crv::cef
