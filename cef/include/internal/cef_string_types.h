// The string records of the CEF C API: UTF-8 and UTF-16 texts that carry the
// function freeing their buffer, the conversions between them and the strings
// the library hands out for the caller to free ("userfree").
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_TYPES_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_TYPES_H_

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#include "include/internal/cef_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_string_utf8_t {
    char* str;
    size_t length;
    void (*dtor)(char* str);
} cef_string_utf8_t;

typedef struct _cef_string_utf16_t {
    char16_t* str;
    size_t length;
    void (*dtor)(char16_t* str);
} cef_string_utf16_t;

// Copies (copy = 1) or borrows (copy = 0) a text into `output`.
CEF_EXPORT int cef_string_utf8_set(const char* src, size_t src_len, cef_string_utf8_t* output,
                                   int copy);

CEF_EXPORT int cef_string_utf16_set(const char16_t* src, size_t src_len, cef_string_utf16_t* output,
                                    int copy);

#define cef_string_utf16_copy(src, src_len, output) cef_string_utf16_set(src, src_len, output, 1)

// Frees what the string owns and leaves it empty.
CEF_EXPORT void cef_string_utf8_clear(cef_string_utf8_t* str);

CEF_EXPORT void cef_string_utf16_clear(cef_string_utf16_t* str);

// Conversions; `output` is replaced and owns its new buffer. Malformed input
// fails (0).
CEF_EXPORT int cef_string_utf8_to_utf16(const char* src, size_t src_len,
                                        cef_string_utf16_t* output);

CEF_EXPORT int cef_string_utf16_to_utf8(const char16_t* src, size_t src_len,
                                        cef_string_utf8_t* output);

typedef cef_string_utf8_t* cef_string_userfree_utf8_t;
typedef cef_string_utf16_t* cef_string_userfree_utf16_t;

// A string the library allocates for the caller, who frees it.
CEF_EXPORT cef_string_userfree_utf16_t cef_string_userfree_utf16_alloc(void);

CEF_EXPORT void cef_string_userfree_utf16_free(cef_string_userfree_utf16_t str);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_TYPES_H_
