// HTTP requests made by the browser process outside any browser.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_URLREQUEST_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_URLREQUEST_CAPI_H_

#include "include/capi/cef_auth_callback_capi.h"
#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_response_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_request_context_t cef_request_context_t;

// Stands for a request in progress and links its request, client and response. The status and
// error are settled once on_request_complete runs.
typedef struct _cef_urlrequest_t {
    cef_base_ref_counted_t base;
    struct _cef_request_t*(CEF_CALLBACK* get_request)(struct _cef_urlrequest_t* self);
    struct _cef_urlrequest_client_t*(CEF_CALLBACK* get_client)(struct _cef_urlrequest_t* self);
    cef_urlrequest_status_t(CEF_CALLBACK* get_request_status)(struct _cef_urlrequest_t* self);
    cef_errorcode_t(CEF_CALLBACK* get_request_error)(struct _cef_urlrequest_t* self);
    // May be null before response headers have arrived, so check it even on completion, since a
    // failed connection has none.
    struct _cef_response_t*(CEF_CALLBACK* get_response)(struct _cef_urlrequest_t* self);
    int(CEF_CALLBACK* response_was_cached)(struct _cef_urlrequest_t* self);
    // Ends the transfer early; the client still gets its completion call, so clean-up can stay
    // there.
    void(CEF_CALLBACK* cancel)(struct _cef_urlrequest_t* self);
} cef_urlrequest_t;

// Collects the results of a request. Body pieces come first through on_download_data and
// on_request_complete comes last, where get_request_status separates success from failure.
typedef struct _cef_urlrequest_client_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* on_request_complete)(struct _cef_urlrequest_client_t* self,
                                            struct _cef_urlrequest_t* request);
    void(CEF_CALLBACK* on_upload_progress)(struct _cef_urlrequest_client_t* self,
                                           struct _cef_urlrequest_t* request, int64_t current,
                                           int64_t total);
    // The total is -1 when the server gave no length, so test it before working out a percentage.
    void(CEF_CALLBACK* on_download_progress)(struct _cef_urlrequest_client_t* self,
                                             struct _cef_urlrequest_t* request, int64_t current,
                                             int64_t total);
    // Delivers one piece of the body, valid only during the call; append it by data_length, as it
    // has no terminating zero. Pieces of 4096 and 100 bytes make a body of 4196.
    void(CEF_CALLBACK* on_download_data)(struct _cef_urlrequest_client_t* self,
                                         struct _cef_urlrequest_t* request, const void* data,
                                         size_t data_length);
    // Runs on the browser process's IO thread, so state shared with the other hooks needs care.
    // Return 1 and answer through callback, at once or later, or return 0 to cancel the request.
    int(CEF_CALLBACK* get_auth_credentials)(struct _cef_urlrequest_client_t* self, int isProxy,
                                            const cef_string_t* host, int port,
                                            const cef_string_t* realm, const cef_string_t* scheme,
                                            struct _cef_auth_callback_t* callback);
} cef_urlrequest_client_t;

// Starts `request`; the client hears the body and the completion on the
// calling thread.
CEF_EXPORT cef_urlrequest_t* cef_urlrequest_create(struct _cef_request_t* request,
                                                   struct _cef_urlrequest_client_t* client,
                                                   struct _cef_request_context_t* request_context);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_URLREQUEST_CAPI_H_
