// Our stand-in for the CEF C API: the base pieces every other header uses.
//
// Conventions of the whole API:
// - Threading: every function says on which thread it may be called. Handler
//   slots are called on the thread their header names (mostly TID_UI).
// - Ownership: structures the program implements or receives start with a
//   `cef_base_ref_counted_t`. An object passed into a slot or function carries
//   one reference that the callee owns: it releases it when done, or keeps it.
//   An object returned by a function carries one reference for the caller.
//   Counts are atomic; the object frees itself when the count reaches zero.
// - Errors: functions report failure as 0 / NULL; nothing aborts on bad input.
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
    void (*dtor)(char16* str);  // frees `str`; NULL when the string does not own it
} cef_string_utf16_t;

typedef cef_string_utf16_t cef_string_t;

typedef struct _cef_string_utf8_t {
    char* str;
    size_t length;
    void (*dtor)(char* str);
} cef_string_utf8_t;

// A string allocated by the API and owned by the caller; free it with
// `cef_string_userfree_free`. NULL stands for the empty string.
typedef cef_string_t* cef_string_userfree_t;

typedef struct _cef_base_ref_counted_t {
    size_t size;  // size of the whole structure
    void (*add_ref)(struct _cef_base_ref_counted_t* self);
    int (*release)(struct _cef_base_ref_counted_t* self);  // 1 when the object was freed
    int (*has_one_ref)(struct _cef_base_ref_counted_t* self);
    int (*has_at_least_one_ref)(struct _cef_base_ref_counted_t* self);
} cef_base_ref_counted_t;

typedef struct _cef_rect_t {
    int x;
    int y;
    int width;
    int height;
} cef_rect_t;

typedef enum {
    LOGSEVERITY_DEFAULT = 0,
    LOGSEVERITY_VERBOSE = 1,
    LOGSEVERITY_DEBUG = LOGSEVERITY_VERBOSE,
    LOGSEVERITY_INFO = 2,
    LOGSEVERITY_WARNING = 3,
    LOGSEVERITY_ERROR = 4,
    LOGSEVERITY_FATAL = 5,
    LOGSEVERITY_DISABLE = 99,
} cef_log_severity_t;

// Any thread. Converts strict UTF-8 into `output` (cleared first; the result
// owns its buffer). Returns 0 and leaves `output` empty for malformed UTF-8.
int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_t* output);

// Any thread. Converts UTF-16 into UTF-8; an unpaired surrogate becomes
// U+FFFD. Returns 1.
int cef_string_utf16_to_utf8(const char16* src, size_t src_len, cef_string_utf8_t* output);

// Any thread. Copies (`copy` = 1) or borrows (`copy` = 0) `src` into `output`.
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_t* output, int copy);

// Any thread. Frees what the string owns and empties it.
void cef_string_utf16_clear(cef_string_t* str);
void cef_string_utf8_clear(cef_string_utf8_t* str);

cef_string_userfree_t cef_string_userfree_alloc(void);
void cef_string_userfree_free(cef_string_userfree_t str);

#ifdef __cplusplus
}
#endif
