// Custom schemes: registration in every process and request handling in the
// browser process.
//
// Threading: `add_custom_scheme` during `on_register_custom_schemes`;
// `cef_register_scheme_handler_factory` on any thread after the context is
// initialized; the factory's `create` and every resource-handler slot run on
// TID_IO.
#pragma once

#include "cef_base.h"

#ifdef __cplusplus
extern "C" {
#endif

struct _cef_browser_t;
struct _cef_frame_t;

enum {
    CEF_SCHEME_OPTION_NONE = 0,
    CEF_SCHEME_OPTION_STANDARD = 1 << 0,
    CEF_SCHEME_OPTION_LOCAL = 1 << 1,
    CEF_SCHEME_OPTION_DISPLAY_ISOLATED = 1 << 2,
    CEF_SCHEME_OPTION_SECURE = 1 << 3,
    CEF_SCHEME_OPTION_CORS_ENABLED = 1 << 4,
    CEF_SCHEME_OPTION_CSP_BYPASSING = 1 << 5,
    CEF_SCHEME_OPTION_FETCH_ENABLED = 1 << 6,
};

// Not reference counted: valid only during `on_register_custom_schemes`.
typedef struct _cef_scheme_registrar_t {
    size_t size;
    int (*add_custom_scheme)(struct _cef_scheme_registrar_t* self, const cef_string_t* scheme_name,
                             int options);
} cef_scheme_registrar_t;

typedef struct _cef_request_t {
    cef_base_ref_counted_t base;
    cef_string_userfree_t (*get_url)(struct _cef_request_t* self);
    cef_string_userfree_t (*get_method)(struct _cef_request_t* self);
    // Set before the request is started; NULL on requests a scheme handler receives.
    void (*set_url)(struct _cef_request_t* self, const cef_string_t* url);
    void (*set_method)(struct _cef_request_t* self, const cef_string_t* method);
} cef_request_t;

typedef struct _cef_response_t {
    cef_base_ref_counted_t base;
    int (*get_status)(struct _cef_response_t* self);
    void (*set_status)(struct _cef_response_t* self, int status);
    cef_string_userfree_t (*get_status_text)(struct _cef_response_t* self);
    void (*set_status_text)(struct _cef_response_t* self, const cef_string_t* text);
    cef_string_userfree_t (*get_mime_type)(struct _cef_response_t* self);
    void (*set_mime_type)(struct _cef_response_t* self, const cef_string_t* mime_type);
    cef_string_userfree_t (*get_charset)(struct _cef_response_t* self);
    void (*set_charset)(struct _cef_response_t* self, const cef_string_t* charset);
    // The URL that answered, after redirects (URL requests only; NULL otherwise).
    cef_string_userfree_t (*get_url)(struct _cef_response_t* self);
} cef_response_t;

// Continues a request whose handler answered later; unused by immediate handlers.
typedef struct _cef_callback_t {
    cef_base_ref_counted_t base;
    void (*cont)(struct _cef_callback_t* self);
    void (*cancel)(struct _cef_callback_t* self);
} cef_callback_t;

typedef struct _cef_resource_skip_callback_t {
    cef_base_ref_counted_t base;
    void (*cont)(struct _cef_resource_skip_callback_t* self, int64_t bytes_skipped);
} cef_resource_skip_callback_t;

typedef struct _cef_resource_read_callback_t {
    cef_base_ref_counted_t base;
    void (*cont)(struct _cef_resource_read_callback_t* self, int bytes_read);
} cef_resource_read_callback_t;

// Serves one request. The runtime calls `open`, then `get_response_headers`,
// then `read` until it returns 0, then releases the handler; `cancel` when the
// request is abandoned.
typedef struct _cef_resource_handler_t {
    cef_base_ref_counted_t base;
    int (*open)(struct _cef_resource_handler_t* self, cef_request_t* request,
                int* handle_request, cef_callback_t* callback);
    int (*process_request)(struct _cef_resource_handler_t* self, cef_request_t* request,
                           cef_callback_t* callback);
    void (*get_response_headers)(struct _cef_resource_handler_t* self, cef_response_t* response,
                                 int64_t* response_length, cef_string_t* redirect_url);
    int (*skip)(struct _cef_resource_handler_t* self, int64_t bytes_to_skip,
                int64_t* bytes_skipped, cef_resource_skip_callback_t* callback);
    int (*read)(struct _cef_resource_handler_t* self, void* data_out, int bytes_to_read,
                int* bytes_read, cef_resource_read_callback_t* callback);
    int (*read_response)(struct _cef_resource_handler_t* self, void* data_out, int bytes_to_read,
                         int* bytes_read, cef_callback_t* callback);
    void (*cancel)(struct _cef_resource_handler_t* self);
} cef_resource_handler_t;

typedef struct _cef_scheme_handler_factory_t {
    cef_base_ref_counted_t base;
    // Returns a handler (one reference for the runtime) or NULL to fail the
    // request. `browser` and `frame` may be NULL.
    cef_resource_handler_t* (*create)(struct _cef_scheme_handler_factory_t* self,
                                      struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                      const cef_string_t* scheme_name, cef_request_t* request);
} cef_scheme_handler_factory_t;

// Any thread after the context is initialized. An empty `domain_name` serves
// every host. Replaces an earlier factory for the same scheme and domain.
int cef_register_scheme_handler_factory(const cef_string_t* scheme_name,
                                        const cef_string_t* domain_name,
                                        cef_scheme_handler_factory_t* factory);

// Any thread. Objects the program may build itself (for example to drive a
// handler outside a browser).
cef_request_t* cef_request_create_for_url(const cef_string_t* url);
cef_response_t* cef_response_create(void);

#ifdef __cplusplus
}
#endif
