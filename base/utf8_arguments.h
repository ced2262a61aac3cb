// The process's arguments as the program's UTF-8 text, for the Windows entry.
// The C run-time's own argv holds them in the ANSI code page, which turns every
// character outside it into "?" (a folder named in Greek, say).
#pragma once

#include <string>
#include <vector>

namespace crv {

// `command_line` split as the system splits it (GetCommandLineW's text, the
// program's name first); unpaired surrogates become U+FFFD.
std::vector<std::string> utf8_arguments(const wchar_t* command_line);

}  // namespace crv
