// An HTTP request: URL and method.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_REQUEST_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_REQUEST_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Describes what to fetch, for a program that builds a request as well as for handlers that
// receive one. Strings from the getters belong to the caller and need cef_string_userfree_free.
// Check is_read_only before using a setter, as a received request may be locked.
typedef struct _cef_request_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_read_only)(struct _cef_request_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_request_t* self);
    void(CEF_CALLBACK* set_url)(struct _cef_request_t* self, const cef_string_t* url);
    cef_string_userfree_t(CEF_CALLBACK* get_method)(struct _cef_request_t* self);
    void(CEF_CALLBACK* set_method)(struct _cef_request_t* self, const cef_string_t* method);
} cef_request_t;

// A new request for the caller to fill.
CEF_EXPORT cef_request_t* cef_request_create(void);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_REQUEST_CAPI_H_
