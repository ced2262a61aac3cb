// URL requests: real HTTP from the browser process, outside any browser.
//
// Threading: `cef_urlrequest_create` must be called on a runtime thread
// (TID_UI, TID_IO or TID_RENDERER); every slot of the client runs later on
// that same thread, in order: `on_download_data` for each piece of the body,
// then `on_request_complete` exactly once. `cancel` may be called on any
// thread; the request still completes, with status UR_CANCELED.
//
// Behaviour: redirects are followed; the response reports the status of the
// last answer and the URL that gave it. A request that cannot reach its server
// completes with UR_FAILED and no response. Credentials are never sent.
// After `cef_shutdown` nothing more is delivered.
//
// Ownership: `cef_urlrequest_create` keeps its own references to the request
// and the client until completion; the caller owns the returned object.
#pragma once

#include "cef_base.h"
#include "cef_scheme.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    UR_UNKNOWN = 0,
    UR_SUCCESS,
    UR_IO_PENDING,
    UR_CANCELED,
    UR_FAILED,
} cef_urlrequest_status_t;

struct _cef_urlrequest_t;

typedef struct _cef_urlrequest_client_t {
    cef_base_ref_counted_t base;
    void (*on_request_complete)(struct _cef_urlrequest_client_t* self,
                                struct _cef_urlrequest_t* request);
    void (*on_upload_progress)(struct _cef_urlrequest_client_t* self,
                               struct _cef_urlrequest_t* request, int64_t current, int64_t total);
    // `total` is -1 when the length is not known.
    void (*on_download_progress)(struct _cef_urlrequest_client_t* self,
                                 struct _cef_urlrequest_t* request, int64_t current,
                                 int64_t total);
    void (*on_download_data)(struct _cef_urlrequest_client_t* self,
                             struct _cef_urlrequest_t* request, const void* data,
                             size_t data_length);
    // Never called by this runtime: it supplies no credentials, so a server
    // that demands authentication answers with its refusal.
    int (*get_auth_credentials)(struct _cef_urlrequest_client_t* self, int is_proxy,
                                const cef_string_t* host, int port, const cef_string_t* realm,
                                const cef_string_t* scheme, void* callback);
} cef_urlrequest_client_t;

// Slot arguments `request` are borrowed: valid during the call only.
typedef struct _cef_urlrequest_t {
    cef_base_ref_counted_t base;
    cef_request_t* (*get_request)(struct _cef_urlrequest_t* self);
    cef_urlrequest_client_t* (*get_client)(struct _cef_urlrequest_t* self);
    cef_urlrequest_status_t (*get_request_status)(struct _cef_urlrequest_t* self);
    // NULL until a response arrived (and for a request that reached no server).
    cef_response_t* (*get_response)(struct _cef_urlrequest_t* self);
    void (*cancel)(struct _cef_urlrequest_t* self);
} cef_urlrequest_t;

// Any thread. An empty request: no URL, method "GET".
cef_request_t* cef_request_create(void);

// A runtime thread (see above). Starts `request` (its URL and method as set
// now); returns NULL when called elsewhere, before `cef_initialize` or after
// `cef_shutdown`. `request_context` must be NULL (the global context). Takes
// the caller's references to `request` and `client`.
cef_urlrequest_t* cef_urlrequest_create(cef_request_t* request, cef_urlrequest_client_t* client,
                                        void* request_context);

#ifdef __cplusplus
}
#endif
