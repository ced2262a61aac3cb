// List and dictionary values: the argument lists of process messages and the
// extra information handed to a browser's renderer.
//
// Threading: a value may be used on any thread, but by one thread at a time.
// Ownership: `get_list` / `get_dictionary` return a new reference to a child
// that stays part of its parent (changes show in the parent). `set_list` /
// `set_dictionary` take the caller's reference and store a copy of the
// child's contents. Getters on a missing index or key, or of another type,
// give false, 0, 0.0, NULL.
#pragma once

#include "cef_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    VTYPE_INVALID = 0,
    VTYPE_NULL,
    VTYPE_BOOL,
    VTYPE_INT,
    VTYPE_DOUBLE,
    VTYPE_STRING,
    VTYPE_BINARY,
    VTYPE_DICTIONARY,
    VTYPE_LIST,
} cef_value_type_t;

struct _cef_dictionary_value_t;

typedef struct _cef_list_value_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_list_value_t* self);
    struct _cef_list_value_t* (*copy)(struct _cef_list_value_t* self);
    int (*set_size)(struct _cef_list_value_t* self, size_t size);  // new entries are null
    size_t (*get_size)(struct _cef_list_value_t* self);
    int (*clear)(struct _cef_list_value_t* self);
    int (*remove)(struct _cef_list_value_t* self, size_t index);
    cef_value_type_t (*get_type)(struct _cef_list_value_t* self, size_t index);
    int (*get_bool)(struct _cef_list_value_t* self, size_t index);
    int (*get_int)(struct _cef_list_value_t* self, size_t index);
    double (*get_double)(struct _cef_list_value_t* self, size_t index);
    cef_string_userfree_t (*get_string)(struct _cef_list_value_t* self, size_t index);
    struct _cef_dictionary_value_t* (*get_dictionary)(struct _cef_list_value_t* self,
                                                      size_t index);
    struct _cef_list_value_t* (*get_list)(struct _cef_list_value_t* self, size_t index);
    // Setters grow the list when `index` is past its end.
    int (*set_null)(struct _cef_list_value_t* self, size_t index);
    int (*set_bool)(struct _cef_list_value_t* self, size_t index, int value);
    int (*set_int)(struct _cef_list_value_t* self, size_t index, int value);
    int (*set_double)(struct _cef_list_value_t* self, size_t index, double value);
    int (*set_string)(struct _cef_list_value_t* self, size_t index, const cef_string_t* value);
    int (*set_dictionary)(struct _cef_list_value_t* self, size_t index,
                          struct _cef_dictionary_value_t* value);
    int (*set_list)(struct _cef_list_value_t* self, size_t index,
                    struct _cef_list_value_t* value);
} cef_list_value_t;

typedef struct _cef_dictionary_value_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_dictionary_value_t* self);
    struct _cef_dictionary_value_t* (*copy)(struct _cef_dictionary_value_t* self);
    size_t (*get_size)(struct _cef_dictionary_value_t* self);
    int (*clear)(struct _cef_dictionary_value_t* self);
    int (*has_key)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int (*remove)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    cef_value_type_t (*get_type)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int (*get_bool)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int (*get_int)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    double (*get_double)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    cef_string_userfree_t (*get_string)(struct _cef_dictionary_value_t* self,
                                        const cef_string_t* key);
    struct _cef_dictionary_value_t* (*get_dictionary)(struct _cef_dictionary_value_t* self,
                                                      const cef_string_t* key);
    cef_list_value_t* (*get_list)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int (*set_null)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int (*set_bool)(struct _cef_dictionary_value_t* self, const cef_string_t* key, int value);
    int (*set_int)(struct _cef_dictionary_value_t* self, const cef_string_t* key, int value);
    int (*set_double)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                      double value);
    int (*set_string)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                      const cef_string_t* value);
    int (*set_dictionary)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                          struct _cef_dictionary_value_t* value);
    int (*set_list)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                    cef_list_value_t* value);
} cef_dictionary_value_t;

// Any thread. New empty values, one reference for the caller.
cef_list_value_t* cef_list_value_create(void);
cef_dictionary_value_t* cef_dictionary_value_create(void);

#ifdef __cplusplus
}
#endif
