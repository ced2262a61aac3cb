/*
 * Blocks the calling thread in run_main_loop until quit_main_loop is called, and hands console
 * control events to one installed handler. The quit signal is never lowered again, so a quit that
 * comes before the loop makes run_main_loop return at once.
 */
#include "windows/main_loop.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>

namespace crv::windows {

namespace {

struct QuitSignal {
    std::mutex mutex;  // guards raised
    std::condition_variable changed;
    bool raised = false;
};

// Never destroyed: a late quit from another thread may come at exit.
QuitSignal& quit_signal() {
    static auto* signal = new QuitSignal();
    return *signal;
}

std::mutex g_console_mutex;  // guards g_console_handler
platform_abi::Action g_console_handler;

BOOL WINAPI on_console_event(DWORD) {
    platform_abi::Action handler;
    {
        std::lock_guard lock(g_console_mutex);
        // The handler is copied so that it runs without the lock and may itself call
        // install_console_handler.
        handler = g_console_handler;
    }
    if (handler) {
        handler();
    }
    // TRUE marks the event as handled, so Windows does not go on to its default handler, which
    // ends the process.
    return TRUE;
}

}  // namespace

void run_main_loop() {
    QuitSignal& signal = quit_signal();
    std::unique_lock lock(signal.mutex);
    signal.changed.wait(lock, [&] { return signal.raised; });
}

void quit_main_loop() {
    QuitSignal& signal = quit_signal();
    {
        std::lock_guard lock(signal.mutex);
        signal.raised = true;
    }
    signal.changed.notify_all();
}

void install_console_handler(platform_abi::Action handler) {
    {
        std::lock_guard lock(g_console_mutex);
        g_console_handler = std::move(handler);
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace crv::windows
