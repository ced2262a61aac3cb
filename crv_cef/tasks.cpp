/*
 * Wraps a callable in a reference-counted CEF task and posts it to the UI thread, at once or after
 * a delay in milliseconds. CEF calls back through the C function pointer `execute`, which recovers
 * the `Task` from the struct and runs its work.
 */
#include "crv_cef/tasks.h"

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_task_capi.h"

namespace crv::cef {

namespace {

class Task : public cef_cpp::RefCounted<cef_task_t> {
public:
    explicit Task(std::function<void()> work) : m_work(std::move(work)) {
        api.execute = [](cef_task_t* self) CEF_CALLBACK {
            Task* task = cef_cpp::self<Task>(self);
            if (task->m_work) {
                // Emptying `m_work` before the call makes a second `execute` do nothing, and frees
                // the captures as soon as the work returns.
                std::exchange(task->m_work, nullptr)();
            }
        };
    }

private:
    std::function<void()> m_work;  // run once, on the CEF UI thread
};

}  // namespace

bool post_ui_task(std::function<void()> work) {
    return cef_post_task(TID_UI, &cef_cpp::make<Task>(std::move(work))->api) != 0;
}

bool post_ui_task_delayed(std::function<void()> work, std::int64_t delay_ms) {
    return cef_post_delayed_task(TID_UI, &cef_cpp::make<Task>(std::move(work))->api, delay_ms) !=
           0;
}

}  // namespace crv::cef
