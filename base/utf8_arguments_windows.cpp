/*
 * Splits a Windows command line with the shell's own parser and converts each piece to UTF-8; a
 * failed split gives an empty list.
 */
#include "base/utf8_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "base/wide_text.h"

namespace crv {

std::vector<std::string> utf8_arguments(const wchar_t* command_line) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(command_line, &count);
    if (split == nullptr) {
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments.push_back(to_utf8(split[i]));
    }
    // The pointer array and its strings are a single allocation.
    LocalFree(split);
    return arguments;
}

}  // namespace crv
