/*
 * Runs the media controls on a thread of their own, from COM set-up to teardown. Callers only
 * queue notifications; the thread takes them in batches and passes each to the session logic,
 * looking at the running flag between batches. Starting and stopping share a mutex, so they cannot
 * overlap.
 */
#include "windows_sink/sink_thread.h"

#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "logging/logging.h"
#include "windows_sink/session_logic.h"

namespace crv::windows_sink {

namespace {

// How long an idle sink sleeps before it looks at the running flag again.
constexpr std::chrono::milliseconds kIdleWait{100};

}  // namespace

bool SinkThread::start(HWND window, ControlsOpener opener) {
    std::lock_guard lock(m_thread_mutex);
    // Set before the thread exists, because run leaves its loop as soon as it reads false. A
    // second start returns true and its window and opener are dropped.
    if (m_running.exchange(true)) {
        return true;
    }
    try {
        m_thread = WorkerThread("windows-sink", [this, window, opener = std::move(opener)] { run(window, opener); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[playback] failed to spawn media-sink thread: %s\n", error.what());
        m_running.store(false);
        return false;
    }
    return true;
}

void SinkThread::stop() {
    std::lock_guard lock(m_thread_mutex);
    if (!m_running.exchange(false)) {
        return;
    }
    m_queue.wake();
    if (const std::optional<std::string> error = m_thread.join()) {
        std::fprintf(stderr, "[playback] media-sink thread panicked: %s\n", error->c_str());
    }
}

void SinkThread::offer(const mpv::Notification& notification) { m_queue.offer(notification); }

void SinkThread::run(HWND window, const ControlsOpener& opener) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_ptr<MediaControls> controls;
    if (window == nullptr) {
        CRV_ERROR("Media", "[SMTC] NULL HWND provided");
    } else {
        controls = opener(window);
    }
    std::optional<SessionLogic> logic;
    if (controls) {
        logic.emplace(*controls);
    }
    while (m_running.load()) {
        for (const mpv::Notification& notification : m_queue.take_all(kIdleWait)) {
            if (logic) {
                logic->handle(notification, Clock::now());
            }
        }
    }
    // The logic holds a reference to the controls, so it goes first; the controls release COM
    // objects, so they must go before CoUninitialize.
    logic.reset();
    controls.reset();
    // Only a successful CoInitializeEx, S_FALSE included, needs its matching call.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

}  // namespace crv::windows_sink
