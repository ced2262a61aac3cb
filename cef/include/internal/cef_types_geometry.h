// Points, sizes and rectangles in pixels.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_GEOMETRY_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_GEOMETRY_H_

#ifdef __cplusplus
extern "C" {
#endif

// The right and bottom edges lie outside: x = 10 with width = 5 covers columns 10 to 14, and x +
// width = 15 is the next one.
typedef struct _cef_rect_t {
    int x;
    int y;
    int width;
    int height;
} cef_rect_t;

typedef struct _cef_point_t {
    int x;
    int y;
} cef_point_t;

typedef struct _cef_size_t {
    int width;
    int height;
} cef_size_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_GEOMETRY_H_
