/*
 * Starts a separate program for a target and returns without waiting for it. Success only means
 * the child was started, not that it opened the target.
 */
#include "linux/desktop_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "linux/background_jobs.h"
#include "logging/logging.h"

extern char** environ;

namespace crv::linux_platform {

bool open_with_desktop(std::string_view target) {
    // A C string ends at its first NUL, so the child would get a shortened target.
    if (target.empty() || target.find('\0') != std::string_view::npos) {
        return false;
    }
    std::string program = "xdg-open";
    std::string argument(target);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        CRV_WARN("platform", "could not start xdg-open: {}", std::strerror(error));
        return false;
    }
    // An exited child stays a zombie until waited for; EINTR means a signal interrupted the wait,
    // so it is repeated.
    run_in_background("crv-reap", [child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    });
    return true;
}

}  // namespace crv::linux_platform
