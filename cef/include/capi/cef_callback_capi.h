// A generic "go on / give up" callback for work answered later.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_CALLBACK_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_CALLBACK_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_callback_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* cont)(struct _cef_callback_t* self);
    void(CEF_CALLBACK* cancel)(struct _cef_callback_t* self);
} cef_callback_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_CALLBACK_CAPI_H_
