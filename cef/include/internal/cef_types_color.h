// Pixel layouts of painted buffers and textures.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_COLOR_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_COLOR_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    CEF_COLOR_TYPE_RGBA_8888 = 0,
    CEF_COLOR_TYPE_BGRA_8888 = 1,
    CEF_COLOR_TYPE_NUM_VALUES = 2,
} cef_color_type_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_COLOR_H_
