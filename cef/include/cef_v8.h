// The renderer's script values: contexts (one per page of a frame), the
// global object, objects, functions backed by the program's `cef_v8_handler_t`,
// strings, booleans and numbers, property reads and writes, and calls.
//
// Threading: TID_RENDERER only. Creation functions return NULL elsewhere.
// Ownership: as everywhere in this API, a value returned by a function or
// slot carries one reference for the caller; a value passed into a function
// or slot carries one reference for the callee (which releases it or keeps
// it). Numbers are doubles inside: an integral value within the 32-bit range
// is both `is_int` and `is_double`.
#pragma once

#include "cef_browser.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    V8_PROPERTY_ATTRIBUTE_NONE = 0,
    V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,  // writes are refused
    V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
    V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
} cef_v8_propertyattribute_t;

struct _cef_v8_value_t;
struct _cef_v8_context_t;

// A native function's body. Return 1 when handled: `*retval` may then hold a
// value (one reference, taken by the runtime) and a non-empty `exception`
// makes the call throw that message. Return 0 to leave the call unhandled
// (it gives undefined). `object` is the receiver (`this`), undefined when none.
typedef struct _cef_v8_handler_t {
    cef_base_ref_counted_t base;
    int (*execute)(struct _cef_v8_handler_t* self, const cef_string_t* name,
                   struct _cef_v8_value_t* object, size_t arguments_count,
                   struct _cef_v8_value_t* const* arguments, struct _cef_v8_value_t** retval,
                   cef_string_t* exception);
} cef_v8_handler_t;

// Unused by this API's objects; only NULL is accepted.
typedef struct _cef_v8_accessor_t cef_v8_accessor_t;
typedef struct _cef_v8_interceptor_t cef_v8_interceptor_t;

typedef struct _cef_v8_value_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_v8_value_t* self);
    int (*is_undefined)(struct _cef_v8_value_t* self);
    int (*is_null)(struct _cef_v8_value_t* self);
    int (*is_bool)(struct _cef_v8_value_t* self);
    int (*is_int)(struct _cef_v8_value_t* self);
    int (*is_double)(struct _cef_v8_value_t* self);
    int (*is_string)(struct _cef_v8_value_t* self);
    int (*is_object)(struct _cef_v8_value_t* self);  // functions too
    int (*is_function)(struct _cef_v8_value_t* self);
    // The same object, or equal primitives. Takes the reference to `that`.
    int (*is_same)(struct _cef_v8_value_t* self, struct _cef_v8_value_t* that);
    int (*get_bool_value)(struct _cef_v8_value_t* self);
    int32_t (*get_int_value)(struct _cef_v8_value_t* self);  // truncated, clamped
    double (*get_double_value)(struct _cef_v8_value_t* self);
    cef_string_userfree_t (*get_string_value)(struct _cef_v8_value_t* self);
    // Objects only; other values answer 0 / NULL.
    int (*has_value_bykey)(struct _cef_v8_value_t* self, const cef_string_t* key);
    // Undefined for a missing key.
    struct _cef_v8_value_t* (*get_value_bykey)(struct _cef_v8_value_t* self,
                                               const cef_string_t* key);
    // Takes the reference to `value`. 0 when the property exists read-only.
    int (*set_value_bykey)(struct _cef_v8_value_t* self, const cef_string_t* key,
                           struct _cef_v8_value_t* value, cef_v8_propertyattribute_t attribute);
    cef_string_userfree_t (*get_function_name)(struct _cef_v8_value_t* self);
    // Calls a function with `object` as `this` (NULL: none). Takes the
    // references to `object` and the arguments. NULL when the call threw
    // or `self` is not a function.
    struct _cef_v8_value_t* (*execute_function)(struct _cef_v8_value_t* self,
                                                struct _cef_v8_value_t* object,
                                                size_t arguments_count,
                                                struct _cef_v8_value_t* const* arguments);
} cef_v8_value_t;

// The script context of one page in one frame.
typedef struct _cef_v8_context_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_v8_context_t* self);  // 0 once its page is gone
    cef_browser_t* (*get_browser)(struct _cef_v8_context_t* self);
    cef_frame_t* (*get_frame)(struct _cef_v8_context_t* self);
    cef_v8_value_t* (*get_global)(struct _cef_v8_context_t* self);  // `window`
    // Makes this the current context until the matching `exit`; calls nest.
    int (*enter)(struct _cef_v8_context_t* self);
    int (*exit)(struct _cef_v8_context_t* self);
    int (*is_same)(struct _cef_v8_context_t* self, struct _cef_v8_context_t* that);
} cef_v8_context_t;

// The context entered last on this thread (the page running the current
// call), or NULL.
cef_v8_context_t* cef_v8_context_get_current_context(void);

cef_v8_value_t* cef_v8_value_create_undefined(void);
cef_v8_value_t* cef_v8_value_create_null(void);
cef_v8_value_t* cef_v8_value_create_bool(int value);
cef_v8_value_t* cef_v8_value_create_int(int32_t value);
cef_v8_value_t* cef_v8_value_create_double(double value);
cef_v8_value_t* cef_v8_value_create_string(const cef_string_t* value);
// An empty object; `accessor` and `interceptor` must be NULL.
cef_v8_value_t* cef_v8_value_create_object(cef_v8_accessor_t* accessor,
                                           cef_v8_interceptor_t* interceptor);
// A function named `name` whose calls run `handler` (takes its reference).
cef_v8_value_t* cef_v8_value_create_function(const cef_string_t* name,
                                             cef_v8_handler_t* handler);

#ifdef __cplusplus
}
#endif
