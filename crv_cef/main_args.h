// The process's arguments in the form CEF takes them on this platform.
#pragma once

#include "include/internal/cef_types.h"

namespace crv::cef {

// On Linux CEF reads `argc` / `argv`; on Windows it reads the process's own
// command line and needs only the module instance.
cef_main_args_t make_main_args(int argc, char** argv);

}  // namespace crv::cef
