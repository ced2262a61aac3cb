// Which browser runtime style a browser or window uses.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_RUNTIME_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_RUNTIME_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    CEF_RUNTIME_STYLE_DEFAULT = 0,
    CEF_RUNTIME_STYLE_CHROME = 1,
    CEF_RUNTIME_STYLE_ALLOY = 2,
} cef_runtime_style_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_RUNTIME_H_
