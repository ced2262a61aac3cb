// Terminal emulators of the MSYS and Cygwin kind give a program a named pipe,
// not a console, as its standard streams; the pipe's name tells them apart
// from a pipe into another program.
#pragma once

#include <string_view>

namespace crv::logging {

// True when the last component of the pipe's path starts with "msys-" or
// "cygwin-" and contains "-pty".
bool is_terminal_pipe_name(std::wstring_view pipe_path);

}  // namespace crv::logging
