// Our stand-in for the CEF C API: the base pieces every other header uses.
//
// Conventions of the whole API:
// - Structures the program implements or receives start with a
//   `cef_base_ref_counted_t`; every object received is released when done,
//   every object stored or handed on gets an extra reference.
// - Strings are UTF-16 (`cef_string_t`); text is converted at this boundary.
// - Booleans are `int` (0 false, anything else true).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t char16;

typedef struct _cef_string_utf16_t {
    char16* str;
    size_t length;
    void (*dtor)(char16* str);
} cef_string_utf16_t;

typedef cef_string_utf16_t cef_string_t;

typedef struct _cef_base_ref_counted_t {
    size_t size;  // size of the whole structure
    void (*add_ref)(struct _cef_base_ref_counted_t* self);
    int (*release)(struct _cef_base_ref_counted_t* self);  // 1 when the object was freed
    int (*has_one_ref)(struct _cef_base_ref_counted_t* self);
    int (*has_at_least_one_ref)(struct _cef_base_ref_counted_t* self);
} cef_base_ref_counted_t;

#ifdef __cplusplus
}
#endif
