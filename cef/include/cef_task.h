// Tasks and the runtime's threads.
//
// TID_UI is the browser process's UI thread: every client handler runs there,
// and every change to a browser should be made there. TID_IO serves scheme
// requests. TID_RENDERER is the renderer's main thread, where the program's
// render-process handler runs.
//
// Ownership: posting takes the caller's reference to the task. A task runs
// at most once; the runtime releases it after running it, or without running
// it when its thread has stopped (`cef_shutdown`) before it became due.
#pragma once

#include "cef_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    TID_UI = 0,
    TID_IO = 1,
    TID_RENDERER = 2,
} cef_thread_id_t;

typedef struct _cef_task_t {
    cef_base_ref_counted_t base;
    void (*execute)(struct _cef_task_t* self);
} cef_task_t;

// Any thread. Queues `task` on `thread_id`. Returns 0 (and releases the task)
// before `cef_initialize`, after `cef_shutdown`, or for an unknown thread.
int cef_post_task(cef_thread_id_t thread_id, cef_task_t* task);

// As `cef_post_task`, running the task no earlier than `delay_ms` from now.
int cef_post_delayed_task(cef_thread_id_t thread_id, cef_task_t* task, int64_t delay_ms);

// Any thread. 1 when called on that thread.
int cef_currently_on(cef_thread_id_t thread_id);

#ifdef __cplusplus
}
#endif
