// Custom schemes: registration in every process, handler factories in the browser.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_SCHEME_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_SCHEME_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_resource_handler_capi.h"
#include "include/capi/cef_response_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Valid only while `on_register_custom_schemes` runs.
typedef struct _cef_scheme_registrar_t {
    // A scoped base has no reference count, so nothing can extend the registrar's life by keeping
    // the pointer.
    cef_base_scoped_t base;
    // The options are bit flags joined with OR. Name and options must be the same in every
    // process, or the browser and renderers would treat the scheme's URLs differently.
    int(CEF_CALLBACK* add_custom_scheme)(struct _cef_scheme_registrar_t* self,
                                         const cef_string_t* scheme_name, int options);
} cef_scheme_registrar_t;

// Produces a separate handler for a request, so reading positions are not shared between loads.
typedef struct _cef_scheme_handler_factory_t {
    cef_base_ref_counted_t base;
    // Returns a handler with a reference that passes to the library. browser and frame may be
    // null, for example when the request comes from cef_urlrequest_create.
    struct _cef_resource_handler_t*(CEF_CALLBACK* create)(
        struct _cef_scheme_handler_factory_t* self, struct _cef_browser_t* browser,
        struct _cef_frame_t* frame, const cef_string_t* scheme_name,
        struct _cef_request_t* request);
} cef_scheme_handler_factory_t;

// Serves `scheme_name` (and `domain_name`, empty for every host) with `factory`.
CEF_EXPORT int cef_register_scheme_handler_factory(const cef_string_t* scheme_name,
                                                   const cef_string_t* domain_name,
                                                   cef_scheme_handler_factory_t* factory);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_SCHEME_CAPI_H_
