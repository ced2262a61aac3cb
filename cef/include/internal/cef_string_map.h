// A map of strings to strings (opaque here).
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MAP_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MAP_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_string_map_t* cef_string_map_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_STRING_MAP_H_
