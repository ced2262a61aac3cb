// Linux shapes of the platform types: the process's arguments, the window
// description of a new browser, native handles and accelerated paints (dmabuf
// planes). This build targets X11, as CEF's Linux distribution is configured.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_LINUX_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_LINUX_H_

#include "include/internal/cef_string.h"
#include "include/internal/cef_types_color.h"
#include "include/internal/cef_types_geometry.h"
#include "include/internal/cef_types_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(_WIN32)

typedef union _XEvent XEvent;
typedef struct _XDisplay XDisplay;

typedef unsigned long cef_cursor_handle_t;
typedef XEvent* cef_event_handle_t;
typedef unsigned long cef_window_handle_t;

typedef struct _cef_main_args_t {
    int argc;
    char** argv;
} cef_main_args_t;

// Off-screen browsers set the three flags; `parent_window` stays 0.
typedef struct _cef_window_info_t {
    size_t size;
    cef_string_t window_name;
    cef_rect_t bounds;
    cef_window_handle_t parent_window;
    int windowless_rendering_enabled;
    int shared_texture_enabled;
    int external_begin_frame_enabled;
} cef_window_info_t;

// One plane of a dmabuf frame.
typedef struct _cef_accelerated_paint_native_pixmap_plane_info_t {
    uint32_t stride;
    uint64_t offset;
    uint64_t size;
    int fd;
} cef_accelerated_paint_native_pixmap_plane_t;

#define kAcceleratedPaintMaxPlanes 4

typedef struct _cef_accelerated_paint_info_t {
    size_t size;
    cef_accelerated_paint_native_pixmap_plane_t planes[4];
    int plane_count;
    uint64_t modifier;
    cef_color_type_t format;
} cef_accelerated_paint_info_t;

#endif  // !_WIN32

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_LINUX_H_
