/*
 * Cuts the path after its last slash or backslash, then matches prefix and marker
 * case-sensitively, so "MSYS-1-pty0" gives false.
 */
#include "logging/terminal_pipe.h"

namespace crv::logging {

bool is_terminal_pipe_name(std::wstring_view pipe_path) {
    const auto separator = pipe_path.find_last_of(L"\\/");
    const std::wstring_view name = separator == std::wstring_view::npos ? pipe_path : pipe_path.substr(separator + 1);
    return (name.starts_with(L"msys-") || name.starts_with(L"cygwin-")) && name.find(L"-pty") != std::wstring_view::npos;
}

}  // namespace crv::logging
