// An HTTP response: status, MIME type, charset and the URL that answered.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_RESPONSE_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_RESPONSE_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Holds the outcome of a request, written by a handler that serves it or read by a client that
// made it. The network error and the HTTP status are separate: a 404 answer is a completed
// exchange with status 404, while a failed connection is seen in the error. Setters need a
// writable object, which is_read_only tells. Strings from the getters must be freed by the caller.
typedef struct _cef_response_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_read_only)(struct _cef_response_t* self);
    cef_errorcode_t(CEF_CALLBACK* get_error)(struct _cef_response_t* self);
    void(CEF_CALLBACK* set_error)(struct _cef_response_t* self, cef_errorcode_t error);
    int(CEF_CALLBACK* get_status)(struct _cef_response_t* self);
    void(CEF_CALLBACK* set_status)(struct _cef_response_t* self, int status);
    cef_string_userfree_t(CEF_CALLBACK* get_status_text)(struct _cef_response_t* self);
    void(CEF_CALLBACK* set_status_text)(struct _cef_response_t* self,
                                        const cef_string_t* statusText);
    // Holds the bare type, such as text/html; the charset has its own field.
    cef_string_userfree_t(CEF_CALLBACK* get_mime_type)(struct _cef_response_t* self);
    void(CEF_CALLBACK* set_mime_type)(struct _cef_response_t* self, const cef_string_t* mimeType);
    cef_string_userfree_t(CEF_CALLBACK* get_charset)(struct _cef_response_t* self);
    void(CEF_CALLBACK* set_charset)(struct _cef_response_t* self, const cef_string_t* charset);
    cef_string_userfree_t(CEF_CALLBACK* get_header_by_name)(struct _cef_response_t* self,
                                                            const cef_string_t* name);
    // With overwrite 0 an existing value is kept; with 1 it is replaced.
    void(CEF_CALLBACK* set_header_by_name)(struct _cef_response_t* self, const cef_string_t* name,
                                           const cef_string_t* value, int overwrite);
    // Fills a multimap allocated by the caller, since a header such as Set-Cookie may occur more
    // than once.
    void(CEF_CALLBACK* get_header_map)(struct _cef_response_t* self,
                                       cef_string_multimap_t headerMap);
    void(CEF_CALLBACK* set_header_map)(struct _cef_response_t* self,
                                       cef_string_multimap_t headerMap);
    cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_response_t* self);
} cef_response_t;

// The caller owns the reference to the returned object, which is writable.
CEF_EXPORT cef_response_t* cef_response_create(void);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_RESPONSE_CAPI_H_
