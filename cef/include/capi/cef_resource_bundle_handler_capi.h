// Handler of the library's own strings and resources; this program supplies none.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_BUNDLE_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_BUNDLE_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_resource_bundle_handler_t {
    cef_base_ref_counted_t base;
} cef_resource_bundle_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_RESOURCE_BUNDLE_HANDLER_CAPI_H_
