/*
 * Runs the MPRIS object on a thread of its own and feeds it the coordinator's notifications. A
 * listener copies each notification into a bounded queue and signals an eventfd; the thread sleeps
 * in poll() on that eventfd and on the bus socket, then works through both. start() hands the bus
 * over to the thread, which closes it at the end. stop() clears the running flag, wakes the thread
 * and joins it before the eventfd is closed, and that order has to stay.
 */
#include "linux/mpris_session.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/worker_thread.h"
#include "config/paths.h"
#include "linux/mpris_object.h"
#include "logging/logging.h"
#include "mpv/mpv.h"

namespace crv::linux_platform {

namespace {

// Bounds the memory used when the bus thread falls behind; notifications beyond it are dropped,
// the newest first.
constexpr std::size_t kQueueLimit = 256;

// Milliseconds until sd-bus wants to be called again (a method call's
// time-out), or -1 for no limit.
int bus_timeout_ms(sd_bus* bus) {
    std::uint64_t deadline_us = 0;
    // UINT64_MAX is how sd-bus says that it has no deadline.
    if (sd_bus_get_timeout(bus, &deadline_us) < 0 || deadline_us == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1000000U + now.tv_nsec / 1000;
    // The deadline is an absolute CLOCK_MONOTONIC time. Rounding up keeps poll() from returning
    // early: 1500 µs left give 2 ms, and the last 300 µs give 1 ms, where rounding down would give
    // 0 and spin until the deadline.
    return deadline_us <= now_us ? 0 : static_cast<int>((deadline_us - now_us + 999) / 1000);
}

// m_thread_mutex puts start and stop in sequence, while m_queue_mutex covers the short steps
// shared with the coordinator. Where both are needed, m_thread_mutex is taken first.
class MprisThread {
public:
    // Takes the bus; false (reported on standard error) when the thread
    // could not be started.
    bool start(sd_bus* bus) {
        std::lock_guard lock(m_thread_mutex);
        // The flag goes up before the thread exists, as run() leaves its loop as soon as it reads
        // false. If a session runs already, the bus passed in is surplus and is closed here,
        // because start() owns it in every case.
        if (m_running.exchange(true)) {
            sd_bus_flush_close_unref(bus);
            return true;
        }
        const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        {
            std::lock_guard queue_lock(m_queue_mutex);
            m_wake_fd = wake_fd;
        }
        try {
            if (wake_fd < 0) {
                throw std::runtime_error(std::strerror(errno));
            }
            // From here on the bus belongs to run(); only when no thread comes about does the
            // handler below close it.
            m_thread = WorkerThread("crv-mpris", [this, bus] { run(bus); });
        } catch (const std::exception& error) {
            std::fprintf(stderr, "[playback] failed to spawn media-sink thread: %s\n", error.what());
            sd_bus_flush_close_unref(bus);
            close_wake_fd();
            m_running.store(false);
            return false;
        }
        return true;
    }

    void stop() {
        std::lock_guard lock(m_thread_mutex);
        if (!m_running.exchange(false)) {
            return;
        }
        // The flag is already false at this point, so the thread, once out of poll(), sees it and
        // ends. Without the wake it could sleep on with no time limit.
        wake();
        if (const std::optional<std::string> error = m_thread.join()) {
            std::fprintf(stderr, "[playback] media-sink thread panicked: %s\n", error->c_str());
        }
        // Only after the join, since the thread reads and polls the descriptor without holding the
        // lock.
        close_wake_fd();
    }

    bool running() const { return m_running.load(); }

    // The coordinator's entry: queues a copy unless the queue is full.
    void offer(const mpv::Notification& notification) {
        std::lock_guard lock(m_queue_mutex);
        // The listener stays registered after a stop, so notifications keep arriving here and are
        // discarded while no session runs.
        if (!m_running.load() || m_queue.size() >= kQueueLimit) {
            return;
        }
        m_queue.push_back(notification);
        wake_locked();
    }

private:
    void wake() {
        std::lock_guard lock(m_queue_mutex);
        wake_locked();
    }

    void wake_locked() {
        const std::uint64_t one = 1;
        if (m_wake_fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(m_wake_fd, &one, sizeof(one));
        }
    }

    void close_wake_fd() {
        std::lock_guard lock(m_queue_mutex);
        close(m_wake_fd);
        m_wake_fd = -1;
    }

    std::vector<mpv::Notification> take_all() {
        std::uint64_t count = 0;
        // Resets the counter before the queue is taken. A notification pushed in between leaves
        // the eventfd readable, so the next poll() returns at once; in the opposite order its wake
        // would be swallowed and it would lie in the queue. The descriptor is non-blocking, so the
        // read returns even when only the bus woke the thread.
        [[maybe_unused]] const ssize_t got = read(m_wake_fd, &count, sizeof(count));
        std::lock_guard lock(m_queue_mutex);
        return std::exchange(m_queue, {});
    }

    void run(sd_bus* bus) {
        const std::filesystem::path artwork =
            std::filesystem::path(config::cache_dir_override().value_or(config::default_cache_dir())) / "artwork";
        {
            // The inner block destroys the player, which still releases its name and slots on the
            // bus, before the bus is closed below.
            MprisObject player(bus, artwork);
            bool bus_lost = false;
            while (m_running.load()) {
                for (const mpv::Notification& notification : take_all()) {
                    player.handle(notification);
                }
                int processed = 0;
                // sd_bus_process handles one step per call and returns a positive value while
                // there may be more, so it is called until it has nothing left.
                while (!bus_lost && (processed = sd_bus_process(bus, nullptr)) > 0) {
                }
                if (processed < 0 && !bus_lost) {
                    // After this the thread goes on emptying the queue but leaves the bus alone,
                    // and waits for the eventfd only.
                    bus_lost = true;
                    CRV_WARN("Media", "[MPRIS] lost the session bus: {}", std::strerror(-processed));
                }
                // poll() skips a negative descriptor, so the second entry stays inert once the bus
                // is lost. The results are not looked at: each pass tries the queue and the bus
                // anyway.
                pollfd fds[2] = {{m_wake_fd, POLLIN, 0}, {-1, 0, 0}};
                if (!bus_lost) {
                    fds[1] = {sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0};
                }
                poll(fds, 2, bus_lost ? -1 : bus_timeout_ms(bus));
            }
        }
        sd_bus_flush_close_unref(bus);
    }

    std::atomic<bool> m_running{false};
    std::mutex m_queue_mutex;  // guards m_queue, and m_wake_fd against its closing
    std::vector<mpv::Notification> m_queue;
    int m_wake_fd = -1;
    std::mutex m_thread_mutex;  // guards m_thread (start and stop)
    WorkerThread m_thread;      // "crv-mpris"
};

// Never destroyed: the coordinator may still offer while the process exits.
MprisThread& mpris_thread() {
    static auto* thread = new MprisThread();
    return *thread;
}

// The coordinator in the slot hears the session once, however often it is started.
std::atomic<bool> g_listening{false};
std::atomic<bool> g_said_no_bus{false};

const platform_abi::MediaSession kMediaSession{
    .start_media_session = start_mpris_session,
    .stop_media_session = stop_mpris_session,
};

}  // namespace

// The early check spares a second connection; start() repeats it under its lock.
void start_mpris_session() {
    if (mpris_thread().running()) {
        return;
    }
    sd_bus* bus = nullptr;
    if (const int opened = sd_bus_open_user(&bus); opened < 0) {
        if (!g_said_no_bus.exchange(true)) {
            CRV_INFO("Media", "[MPRIS] no session bus ({}): the desktop's media controls do not see the player",
                     std::strerror(-opened));
        }
        return;
    }
    // The mark is set only once a coordinator was there to register with, so a later start tries
    // again. The listener refers to the process-wide thread object and not to this session, which
    // lets it serve each later one.
    if (!g_listening.load()) {
        if (std::shared_ptr<mpv::Coordinator> coordinator = mpv::installed_coordinator()) {
            coordinator->add_notification_listener(
                mpv::ListenerList::First,
                [](const mpv::Notification& notification) { mpris_thread().offer(notification); });
            g_listening.store(true);
        }
    }
    if (mpris_thread().start(bus)) {
        CRV_INFO("Media", "[MPRIS] Initialized");
    }
}

void stop_mpris_session() { mpris_thread().stop(); }

const platform_abi::MediaSession* mpris_media_session() { return &kMediaSession; }

}  // namespace crv::linux_platform
