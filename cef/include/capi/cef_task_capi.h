// Tasks posted to the runtime's threads.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_TASK_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_TASK_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_task_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* execute)(struct _cef_task_t* self);
} cef_task_t;

// 1 when the caller runs on that thread.
CEF_EXPORT int cef_currently_on(cef_thread_id_t threadId);

// Queue a task (the runtime takes the caller's reference); 0 when refused.
CEF_EXPORT int cef_post_task(cef_thread_id_t threadId, cef_task_t* task);

CEF_EXPORT int cef_post_delayed_task(cef_thread_id_t threadId, cef_task_t* task, int64_t delay_ms);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_TASK_CAPI_H_
