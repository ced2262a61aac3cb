/*
 * Tells whether the process's real user may execute the file at kChromiumPath.
 */
#include <unistd.h>

#include "cef/src/runtime/engine_choice.h"

namespace cef_runtime {

bool chromium_installed() { return ::access(kChromiumPath, X_OK) == 0; }

}  // namespace cef_runtime
