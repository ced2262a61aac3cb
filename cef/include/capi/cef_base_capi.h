// The two object headers of the CEF C API. A reference-counted object starts
// with `cef_base_ref_counted_t` and frees itself when its last reference is
// released; a scoped object starts with `cef_base_scoped_t` and lives as long
// as its owner says. Every slot receives the object itself as `self`.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_BASE_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_BASE_CAPI_H_

#include <stdint.h>

#include "include/internal/cef_export.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_string_list.h"
#include "include/internal/cef_string_map.h"
#include "include/internal/cef_string_multimap.h"
#include "include/internal/cef_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_base_ref_counted_t {
    size_t size;
    void(CEF_CALLBACK* add_ref)(struct _cef_base_ref_counted_t* self);
    int(CEF_CALLBACK* release)(struct _cef_base_ref_counted_t* self);
    int(CEF_CALLBACK* has_one_ref)(struct _cef_base_ref_counted_t* self);
    int(CEF_CALLBACK* has_at_least_one_ref)(struct _cef_base_ref_counted_t* self);
} cef_base_ref_counted_t;

typedef struct _cef_base_scoped_t {
    size_t size;
    void(CEF_CALLBACK* del)(struct _cef_base_scoped_t* self);
} cef_base_scoped_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_BASE_CAPI_H_
