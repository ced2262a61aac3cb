#include "linux/console_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "base/worker_thread.h"

namespace crv::linux_platform {

namespace {

// The write end is used from the signal handler, so it is a plain int set
// once before the handlers are installed.
int g_signal_pipe[2] = {-1, -1};

std::mutex g_handler_mutex;  // guards g_handler
platform_abi::Action g_handler;

void on_signal(int /*signal_number*/) { post_console_event(); }

void dispatch_signals() {
    char buffer[64];
    while (true) {
        const ssize_t got = read(g_signal_pipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        platform_abi::Action handler;
        {
            std::lock_guard lock(g_handler_mutex);
            handler = g_handler;
        }
        for (ssize_t i = 0; i < got && handler; ++i) {
            handler();
        }
    }
}

}  // namespace

void post_console_event() {
    const int saved_errno = errno;
    const char byte = 1;
    // A full pipe already holds a pending wake-up; losing this byte is fine.
    // Before the pipe exists there is nobody to call.
    if (g_signal_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

void install_console_handler(platform_abi::Action handler) {
    {
        std::lock_guard lock(g_handler_mutex);
        g_handler = std::move(handler);
    }
    static std::once_flag started;
    std::call_once(started, [] {
        if (pipe2(g_signal_pipe, O_CLOEXEC) != 0) {
            return;
        }
        std::thread([] {
            set_current_thread_name("crv-signals");
            dispatch_signals();
        }).detach();
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            sigaction(signal_number, &action, nullptr);
        }
    });
}

}  // namespace crv::linux_platform
