// The console output's stream (standard error), one implementation file per
// platform.
#pragma once

#include <string_view>

namespace crv::logging {

// Colours are on when standard error is a terminal and the environment has
// no "NO_COLOR" (an empty value counts as present).
bool console_wants_colours();

// Writes one line to standard error; a failed write loses the line.
void write_to_console(std::string_view line);

}  // namespace crv::logging
