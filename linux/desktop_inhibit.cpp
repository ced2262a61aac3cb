#include "linux/desktop_inhibit.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/worker_thread.h"
#include "linux/sleep_inhibit.h"
#include "logging/logging.h"

namespace crv::linux_platform {

namespace {

using platform_abi::SleepInhibit;

constexpr const char* kApplication = "Velinor Desktop";

// A bus connection, closed when it goes out of scope.
struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

Bus open_bus(int (*opener)(sd_bus**)) {
    sd_bus* bus = nullptr;
    return Bus(opener(&bus) >= 0 ? bus : nullptr);
}

// What is held now. Only the "crv-inhibit" thread touches it.
class Holds {
public:
    // What is given up goes first, and the screen before the system; what
    // is taken comes after, the system before the screen.
    void apply(SleepInhibit level) {
        const bool system = level != SleepInhibit::Off;
        const bool screen = level == SleepInhibit::SystemAndDisplay;
        if (!screen) {
            release_screen();
        }
        if (!system && m_logind_fd >= 0) {
            close(m_logind_fd);
            m_logind_fd = -1;
        }
        if (system && m_logind_fd < 0) {
            m_logind_fd = logind_inhibit();
        }
        if (screen && !m_cookie && !m_x_suspended) {
            m_cookie = screensaver_inhibit();
            if (!m_cookie) {
                set_sleep_inhibit(SleepInhibit::SystemAndDisplay);
                m_x_suspended = true;
            }
        }
    }

private:
    // The screen saver ties a cookie to the connection that asked for it, so
    // that connection stays open for the process's life.
    std::optional<std::uint32_t> screensaver_inhibit() {
        if (!m_session) {
            m_session = open_bus(sd_bus_open_user);
        }
        sd_bus_message* reply = nullptr;
        std::uint32_t cookie = 0;
        const bool held = m_session &&
                          sd_bus_call_method(m_session.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                             "org.freedesktop.ScreenSaver", "Inhibit", nullptr, &reply, "ss",
                                             kApplication, "Playing video") >= 0 &&
                          sd_bus_message_read(reply, "u", &cookie) >= 0;
        sd_bus_message_unref(reply);
        if (!held) {
            CRV_DEBUG("platform", "No desktop screen saver to keep the screen on; suspending X's instead");
            return std::nullopt;
        }
        return cookie;
    }

    void release_screen() {
        if (m_cookie && m_session) {
            sd_bus_call_method(m_session.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               "org.freedesktop.ScreenSaver", "UnInhibit", nullptr, nullptr, "u", *m_cookie);
        }
        m_cookie.reset();
        if (m_x_suspended) {
            set_sleep_inhibit(SleepInhibit::Off);
            m_x_suspended = false;
        }
    }

    // -1 without logind. The lock lasts as long as the returned descriptor.
    static int logind_inhibit() {
        const Bus system = open_bus(sd_bus_open_system);
        sd_bus_message* reply = nullptr;
        int fd = -1;
        if (system && sd_bus_call_method(system.get(), "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit", nullptr, &reply, "ssss", "idle", kApplication, "Playing media", "block") >= 0 &&
            sd_bus_message_read(reply, "h", &fd) >= 0) {
            // The message owns the descriptor it carries.
            fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        } else {
            fd = -1;
        }
        sd_bus_message_unref(reply);
        return fd;
    }

    Bus m_session;
    std::optional<std::uint32_t> m_cookie;
    bool m_x_suspended = false;
    int m_logind_fd = -1;
};

class InhibitThread {
public:
    void request(SleepInhibit level) {
        {
            std::lock_guard lock(m_mutex);
            m_wanted = level;
            if (!m_thread.joinable()) {
                m_thread = WorkerThread("crv-inhibit", [this] { run(); });
            }
        }
        m_changed.notify_one();
    }

private:
    // Runs for the process's life; it sleeps while nothing changes.
    void run() {
        Holds holds;
        std::optional<SleepInhibit> applied;
        while (true) {
            SleepInhibit level{};
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_wanted != applied; });
                level = *m_wanted;
            }
            holds.apply(level);
            applied = level;
        }
    }

    std::mutex m_mutex;  // guards m_wanted and m_thread's start
    std::condition_variable m_changed;
    std::optional<SleepInhibit> m_wanted;
    WorkerThread m_thread;  // "crv-inhibit"
};

// Never destroyed: its thread lives as long as the process.
InhibitThread& inhibit_thread() {
    static auto* thread = new InhibitThread();
    return *thread;
}

}  // namespace

void set_desktop_inhibit(SleepInhibit level) { inhibit_thread().request(level); }

}  // namespace crv::linux_platform
