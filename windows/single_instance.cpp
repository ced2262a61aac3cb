#include "windows/single_instance.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>

#include "base/worker_thread.h"

namespace crv::windows {

namespace {

constexpr std::string_view kMessage = "raise\n";
constexpr std::string_view kRaise = "raise";
constexpr DWORD kInputBufferBytes = 256;
// A longer message is read only this far.
constexpr DWORD kReadLimit = 255;

// Listener state. Lock order: only `mutex`, never held while the listener
// thread takes anything.
struct Listener {
    std::atomic<bool> running{false};
    std::mutex mutex;             // guards thread and stop_event
    WorkerThread thread;          // "crv-instance"
    HANDLE stop_event = nullptr;  // manual reset; signalled by stop
};

// Never destroyed: a listener that runs until the process exits must not be
// joined by a static destructor.
Listener& listener() {
    static auto* instance = new Listener();
    return *instance;
}

// An event handle closed with its owner.
class Event {
public:
    Event() : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

enum class Wait {
    Done,
    Stopped,
    Failed
};

// Waits for an overlapped operation on the pipe or for the stop event. A
// stopped operation is cancelled before its OVERLAPPED goes out of scope.
Wait finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, HANDLE stop_event, DWORD& transferred) {
    transferred = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            return Wait::Done;  // the client came before the connect
        }
        if (error != ERROR_IO_PENDING) {
            return Wait::Failed;
        }
        const HANDLE events[2] = {overlapped.hEvent, stop_event};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIo(pipe);
            GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
            return Wait::Stopped;
        }
    }
    return GetOverlappedResult(pipe, &overlapped, &transferred, FALSE) ? Wait::Done : Wait::Failed;
}

// Serves one client; false when the stop event ended the wait.
bool serve_one_client(HANDLE pipe, HANDLE stop_event, const platform_abi::InstanceHandler& handler) {
    Event connected;
    OVERLAPPED connect{};
    connect.hEvent = connected.get();
    DWORD ignored = 0;
    const Wait connection = finish(pipe, connect, ConnectNamedPipe(pipe, &connect), stop_event, ignored);
    if (connection == Wait::Stopped) {
        return false;
    }
    if (connection == Wait::Done) {
        char buffer[kReadLimit + 1] = {};
        Event read_done;
        OVERLAPPED read{};
        read.hEvent = read_done.get();
        DWORD got = 0;
        const Wait reading = finish(pipe, read, ReadFile(pipe, buffer, kReadLimit, nullptr, &read), stop_event, got);
        if (reading == Wait::Stopped) {
            return false;
        }
        if (got > 0 && std::string_view(buffer, got).find(kRaise) != std::string_view::npos) {
            handler();
        }
    }
    return true;
}

void listen(const std::string& name, HANDLE stop_event, const platform_abi::InstanceHandler& handler) {
    while (listener().running.load()) {
        const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0,
                                             kInputBufferBytes, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            return;
        }
        const bool go_on = serve_one_client(pipe, stop_event, handler);
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
        if (!go_on) {
            return;
        }
    }
}

HANDLE open_as_client(const std::string& name) {
    return CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::string instance_pipe_name(std::string_view key) {
    return "\\\\.\\pipe\\velinor-desktop-" + std::string(key);
}

bool signal_existing_instance(std::string_view key) {
    const HANDLE pipe = open_as_client(instance_pipe_name(key));
    if (pipe == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    WriteFile(pipe, kMessage.data(), static_cast<DWORD>(kMessage.size()), &written, nullptr);
    CloseHandle(pipe);
    return true;
}

bool start_instance_listener(std::string_view key, platform_abi::InstanceHandler handler) {
    Listener& state = listener();
    std::lock_guard lock(state.mutex);
    if (state.running.load()) {
        return true;
    }
    const HANDLE stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_event == nullptr) {
        return false;
    }
    state.stop_event = stop_event;
    state.running = true;
    // A listener whose pipe could not be made has ended on its own; its
    // thread is joined before the new one takes its place.
    state.thread = WorkerThread("crv-instance", [name = instance_pipe_name(key), stop_event,
                                                 handler = std::move(handler)] { listen(name, stop_event, handler); });
    return true;
}

void stop_instance_listener(std::string_view key) {
    Listener& state = listener();
    if (!state.running.exchange(false)) {
        return;
    }
    std::lock_guard lock(state.mutex);
    SetEvent(state.stop_event);
    // Wakes a listener that is blocked in a connect, whatever else happens.
    if (const HANDLE pipe = open_as_client(instance_pipe_name(key)); pipe != INVALID_HANDLE_VALUE) {
        CloseHandle(pipe);
    }
    if (const std::optional<std::string> error = state.thread.join()) {
        std::fprintf(stderr, "[single-instance] listener thread panicked: %s\n", error->c_str());
    }
    CloseHandle(state.stop_event);
    state.stop_event = nullptr;
}

}  // namespace crv::windows
