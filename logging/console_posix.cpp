/*
 * Judges standard error by isatty and the environment, and hands lines to write_all, ignoring its
 * result and byte count.
 */
#include <cstdlib>
#include <unistd.h>

#include "logging/console.h"
#include "logging/file_handle.h"

namespace crv::logging {

bool console_wants_colours() {
    return ::isatty(STDERR_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
}

void write_to_console(std::string_view line) {
    std::size_t written = 0;
    write_all(STDERR_FILENO, line, written);
}

}  // namespace crv::logging
