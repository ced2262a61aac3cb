// `cef_string_t` is the UTF-16 string of this API; the short names below are
// the ones code normally writes.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_H_

#include "include/internal/cef_string_types.h"

typedef char16_t cef_char_t;
typedef cef_string_utf16_t cef_string_t;
typedef cef_string_userfree_utf16_t cef_string_userfree_t;

#define cef_string_set cef_string_utf16_set
#define cef_string_copy cef_string_utf16_copy
#define cef_string_clear cef_string_utf16_clear
#define cef_string_userfree_alloc cef_string_userfree_utf16_alloc
#define cef_string_userfree_free cef_string_userfree_utf16_free
#define cef_string_to_utf8 cef_string_utf16_to_utf8
#define cef_string_from_utf8 cef_string_utf8_to_utf16

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_H_
