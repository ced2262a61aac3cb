// The manager thread "crv-manager": it owns the program's end and turns the
// video window's minimise and restore into hidden and shown notifications for
// every browser. Other threads reach it only through its mailbox, a queue of
// codes and a manual-reset wake event.
//
// The run installs the post-code action, starts the manager and then installs
// the wake action of the quit request (`start_manager`); the teardown waits
// for the manager to end (`join_manager`).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/wake_event.h"
#include "base/worker_thread.h"
#include "crv_cef/registry.h"

namespace crv::app {

using ManagerCode = std::uint8_t;
inline constexpr ManagerCode kManagerHide = 0;       // the video window was minimised
inline constexpr ManagerCode kManagerShow = 1;       // the video window was restored
inline constexpr ManagerCode kManagerHideOther = 2;  // hide, from a second source
inline constexpr ManagerCode kManagerShowOther = 3;  // show, from a second source
// Never posted by others: the manager queues it itself once the quit flag is set.
inline constexpr ManagerCode kManagerQuit = 4;

// Whether the browsers are shown, and which source hid them: a show from
// the other source does not undo a hide.
enum class Visibility : std::uint8_t {
    Visible,
    HiddenByHide,
    HiddenByOther
};

struct VisibilityStep {
    Visibility next = Visibility::Visible;
    std::optional<bool> notify_hidden;  // the `was_hidden` flag to send, if any
};

// One code of 0–3 applied to the state; other codes change nothing.
VisibilityStep next_visibility(Visibility current, ManagerCode code);

class ManagerMailbox {
public:
    // Any thread; never waits for the manager's work.
    void post(ManagerCode code);
    void wake();

    // Manager thread: waits for a wake-up, resets it, then takes every queued
    // code, with the quit code after them when `quit_requested` says so.
    std::vector<ManagerCode> wait_batch(const std::function<bool()>& quit_requested);

private:
    std::mutex m_mutex;  // guards m_codes
    std::vector<ManagerCode> m_codes;
    WakeEvent m_wake;
};

// A running manager over `registry`. It ends after the quit: every browser is
// closed and the platform's main loop is told to end.
class Manager {
public:
    // Starts the thread on `mailbox`, which must outlive it;
    // `quit_requested` is read after every wake-up.
    Manager(cef::LayerRegistry& registry, ManagerMailbox& mailbox,
            std::function<bool()> quit_requested);
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Waits for the thread; the error text when it ended with an exception.
    std::optional<std::string> join() { return m_thread.join(); }

private:
    void loop();

    cef::LayerRegistry& m_registry;
    const std::function<bool()> m_quit_requested;  // immutable
    ManagerMailbox& m_mailbox;                     // guards itself
    WorkerThread m_thread;
};

// The process's mailbox, made on first use.
ManagerMailbox& process_mailbox();

// What the platform's window hook calls: passes the code to the installed
// post-code action; before the run installs one the code is dropped.
void post_manager_code(ManagerCode code);
void install_post_code_action(std::function<void(ManagerCode code)> action);

// Run: installs the post-code action, starts the process's manager on
// `registry` and then installs the wake action, so a quit requested earlier
// still ends the program. A second start is fatal.
void start_manager(cef::LayerRegistry& registry);

// Teardown: waits for the manager to end; its close-all is bounded, so this
// wait is too. An abnormal end is not reported here (the fatal-error hook
// already did).
void join_manager();

}  // namespace crv::app
