/*
 * Starts each job on its own worker, then, under the lock, moves jobs whose flag is set out of the
 * shared list and adds the new one. The moved jobs are joined after the lock is released, so a
 * join never holds up another caller.
 */
#include "linux/background_jobs.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "base/worker_thread.h"

namespace crv::linux_platform {

namespace {

struct Job {
    std::string name;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    WorkerThread thread;
};

struct Jobs {
    std::mutex mutex;  // guards list
    std::list<Job> list;
};

Jobs& jobs() {
    static auto* const instance = new Jobs();  // never destroyed, see the header
    return *instance;
}

}  // namespace

void run_in_background(std::string name, std::function<void()> job) {
    std::list<Job> finished;
    Job next;
    next.name = name;
    next.thread = WorkerThread(std::move(name), [done = next.done, job = std::move(job)] {
        // The destructor sets the flag even when the job throws, so a failed job is collected too
        // and its error comes out of the join.
        struct MarkDone {
            std::atomic<bool>& flag;
            ~MarkDone() { flag = true; }
        } mark{*done};
        job();
    });
    {
        const std::lock_guard lock(jobs().mutex);
        for (auto it = jobs().list.begin(); it != jobs().list.end();) {
            // Step on before the splice, which carries this node, and its iterator, into the other
            // list.
            const auto current = it++;
            if (current->done->load()) {
                finished.splice(finished.end(), jobs().list, current);
            }
        }
        jobs().list.push_back(std::move(next));
    }
    for (Job& job_done : finished) {
        if (const std::optional<std::string> error = job_done.thread.join()) {
            std::fputs(fmt::format("[platform] {} panicked: {}\n", job_done.name, *error).c_str(), stderr);
        }
    }
}

}  // namespace crv::linux_platform
