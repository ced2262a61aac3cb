// A map of strings to several strings (opaque here).
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MULTIMAP_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MULTIMAP_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_string_multimap_t* cef_string_multimap_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MULTIMAP_H_
