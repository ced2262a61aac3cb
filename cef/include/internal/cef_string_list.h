// An ordered list of strings, owned by the library (opaque here).
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_LIST_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_LIST_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_string_list_t* cef_string_list_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_LIST_H_
