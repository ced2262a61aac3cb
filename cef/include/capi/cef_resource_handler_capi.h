// Serves one request of a custom scheme.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_callback_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_response_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Answers one request by stages: open accepts it, get_response_headers describes the answer, and
// read supplies the body in pieces, with skip used to pass over leading bytes. Work that cannot
// finish at once is resumed through a callback's cont. The two small types here carry such late
// results for skip and read.
typedef struct _cef_resource_skip_callback_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* cont)(struct _cef_resource_skip_callback_t* self, int64_t bytes_skipped);
} cef_resource_skip_callback_t;

typedef struct _cef_resource_read_callback_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* cont)(struct _cef_resource_read_callback_t* self, int bytes_read);
} cef_resource_read_callback_t;

typedef struct _cef_resource_handler_t {
    cef_base_ref_counted_t base;
    // Return 1 with *handle_request 1 to go on at once, or 1 with *handle_request 0 to decide
    // later through callback. Returning 0 with *handle_request 1 cancels.
    int(CEF_CALLBACK* open)(struct _cef_resource_handler_t* self, struct _cef_request_t* request,
                            int* handle_request, struct _cef_callback_t* callback);
    int(CEF_CALLBACK* process_request)(struct _cef_resource_handler_t* self,
                                       struct _cef_request_t* request,
                                       struct _cef_callback_t* callback);
    // Set *response_length to -1 when the size is unknown; reading then continues until read
    // returns 0.
    void(CEF_CALLBACK* get_response_headers)(struct _cef_resource_handler_t* self,
                                             struct _cef_response_t* response,
                                             int64_t* response_length, cef_string_t* redirectUrl);
    int(CEF_CALLBACK* skip)(struct _cef_resource_handler_t* self, int64_t bytes_to_skip,
                            int64_t* bytes_skipped, struct _cef_resource_skip_callback_t* callback);
    // Return 1 with *bytes_read above 0 for data, or 1 with 0 to supply it later; data_out stays
    // usable until cont runs. Return 0 with 0 at the end. Ten bytes read four at a time give 4, 4,
    // 2, then the end.
    int(CEF_CALLBACK* read)(struct _cef_resource_handler_t* self, void* data_out, int bytes_to_read,
                            int* bytes_read, struct _cef_resource_read_callback_t* callback);
    int(CEF_CALLBACK* read_response)(struct _cef_resource_handler_t* self, void* data_out,
                                     int bytes_to_read, int* bytes_read,
                                     struct _cef_callback_t* callback);
    void(CEF_CALLBACK* cancel)(struct _cef_resource_handler_t* self);
} cef_resource_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_HANDLER_CAPI_H_
