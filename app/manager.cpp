/*
 * Runs a thread that takes codes in batches, applies them to a visibility state and notifies the
 * browsers when that state calls for it. A code travels from post_manager_code through the
 * installed action into the process mailbox, where the loop picks it up. A quit takes another
 * path: it sets a flag elsewhere and only wakes the mailbox, and wait_batch then adds the quit
 * code itself. After that code the loop closes all browsers and ends, which is what join_manager
 * waits for.
 */
#include "app/manager.h"

#include <fmt/format.h>

#include <memory>
#include <system_error>
#include <utility>

#include "app/quit_request.h"
#include "base/fatal.h"
#include "crv_cef/layer_walks.h"

namespace crv::app {

// For example, hide, hide-other, show, show-other gives HiddenByHide with a hidden notice,
// HiddenByOther with none, no change, then Visible with a shown notice.
VisibilityStep next_visibility(Visibility current, ManagerCode code) {
    switch (current) {
        case Visibility::Visible:
            if (code == kManagerHide) {
                return {Visibility::HiddenByHide, true};
            }
            if (code == kManagerHideOther) {
                return {Visibility::HiddenByOther, true};
            }
            break;
        case Visibility::HiddenByHide:
            if (code == kManagerShow) {
                return {Visibility::Visible, false};
            }
            if (code == kManagerHideOther) {
                // Already hidden: only the source that may show them again changes.
                return {Visibility::HiddenByOther, std::nullopt};
            }
            break;
        case Visibility::HiddenByOther:
            // A plain hide leaves this state alone, so show-other is still what ends it.
            if (code == kManagerShowOther) {
                return {Visibility::Visible, false};
            }
            break;
    }
    return {current, std::nullopt};
}

void ManagerMailbox::post(ManagerCode code) {
    {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
    }
    // Signalled after the code is queued, so the woken thread finds it, and outside the lock, so
    // that thread does not wake only to block on the mutex.
    m_wake.signal();
}

void ManagerMailbox::wake() { m_wake.signal(); }

std::vector<ManagerCode> ManagerMailbox::wait_batch(const std::function<bool()>& quit_requested) {
    // Reset before taking: a code appended after the take leaves the event
    // signalled for the next wait, so nothing is lost.
    m_wake.wait();
    m_wake.reset();
    std::vector<ManagerCode> batch;
    std::lock_guard lock(m_mutex);
    // Called with m_mutex held, so quit_requested must not post to this mailbox. A flag set after
    // this check is not missed as long as its wake-up follows it, because the event was reset
    // earlier.
    if (quit_requested()) {
        m_codes.push_back(kManagerQuit);
    }
    // The batch can be empty: a code queued between the reset and the lock is taken now, yet its
    // signal still wakes the next wait.
    batch.swap(m_codes);
    return batch;
}

Manager::Manager(cef::LayerRegistry& registry, ManagerMailbox& mailbox,
                 std::function<bool()> quit_requested)
    : m_registry(registry), m_quit_requested(std::move(quit_requested)), m_mailbox(mailbox) {
    try {
        // Started in the body, when every member loop() uses is already initialised.
        m_thread = WorkerThread("crv-manager", [this] { loop(); });
    } catch (const std::system_error& error) {
        fatal(fmt::format("spawn crv-manager thread: {}", error.what()));
    }
}

void Manager::loop() {
    Visibility visibility = Visibility::Visible;
    for (;;) {
        for (const ManagerCode code : m_mailbox.wait_batch(m_quit_requested)) {
            if (code == kManagerQuit) {
                // Codes after the quit in this batch no longer matter.
                cef::close_all(m_registry);
                return;
            }
            const VisibilityStep step = next_visibility(visibility, code);
            visibility = step.next;
            // Tests whether there is a notice, not its value: a contained false must still be
            // sent, as it shows the browsers again.
            if (step.notify_hidden) {
                cef::post_visibility(m_registry, *step.notify_hidden);
            }
        }
    }
}

namespace {

struct ProcessManager {
    std::mutex post_code_mutex;  // guards post_code
    std::function<void(ManagerCode)> post_code;

    std::mutex manager_mutex;  // guards manager
    std::unique_ptr<Manager> manager;
};

// Never destroyed: a manager the run left running is not joined at exit.
ProcessManager& process_manager() {
    static auto* const instance = new ProcessManager;
    return *instance;
}

}  // namespace

ManagerMailbox& process_mailbox() {
    // Never destroyed, because the installed actions and the manager thread keep references to it.
    static auto* const mailbox = new ManagerMailbox;
    return *mailbox;
}

void post_manager_code(ManagerCode code) {
    ProcessManager& process = process_manager();
    std::function<void(ManagerCode)> post_code;
    {
        std::lock_guard lock(process.post_code_mutex);
        // Copied under the lock and called outside it, so the action may itself post or install
        // another without deadlocking.
        post_code = process.post_code;
    }
    if (post_code) {
        post_code(code);
    }
}

void install_post_code_action(std::function<void(ManagerCode code)> action) {
    ProcessManager& process = process_manager();
    std::lock_guard lock(process.post_code_mutex);
    process.post_code = std::move(action);
}

void start_manager(cef::LayerRegistry& registry) {
    ProcessManager& process = process_manager();
    ManagerMailbox& mailbox = process_mailbox();
    // Codes posted from now on wait in the mailbox for the thread.
    install_post_code_action([&mailbox](ManagerCode code) { mailbox.post(code); });
    auto manager = std::make_unique<Manager>(registry, mailbox, quit_requested);
    {
        std::lock_guard lock(process.manager_mutex);
        if (process.manager) {
            fatal("start_manager called twice");
        }
        process.manager = std::move(manager);
    }
    install_wake_action([&mailbox] { mailbox.wake(); });
}

void join_manager() {
    ProcessManager& process = process_manager();
    Manager* manager = nullptr;
    {
        std::lock_guard lock(process.manager_mutex);
        // Only the pointer is read under the lock, so the wait below does not hold it. The manager
        // is never reset, so the pointer stays valid; null means none was started.
        manager = process.manager.get();
    }
    if (manager != nullptr) {
        (void)manager->join();
    }
}

}  // namespace crv::app
