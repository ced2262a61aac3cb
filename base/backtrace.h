// A readable backtrace of the calling thread, one frame a line, for the
// fatal-error report.
#pragma once

#include <string>

namespace crv {

std::string capture_backtrace();

}  // namespace crv
