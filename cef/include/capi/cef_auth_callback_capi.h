// Answers a request for credentials later: with a user name and password, or not at all.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_AUTH_CALLBACK_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_AUTH_CALLBACK_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_auth_callback_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* cont)(struct _cef_auth_callback_t* self, const cef_string_t* username,
                             const cef_string_t* password);
    void(CEF_CALLBACK* cancel)(struct _cef_auth_callback_t* self);
} cef_auth_callback_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_AUTH_CALLBACK_CAPI_H_
