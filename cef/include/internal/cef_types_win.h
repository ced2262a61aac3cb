// Windows shapes of the platform types: the module handle the process starts
// with (the command line is read from the system), the window description of a
// new browser, native handles and accelerated paints (a shared D3D11 texture).
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_WIN_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_WIN_H_

#if defined(_WIN32)
#include <windows.h>
#endif
#include "include/internal/cef_string.h"
#include "include/internal/cef_types_color.h"
#include "include/internal/cef_types_geometry.h"
#include "include/internal/cef_types_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)

typedef HCURSOR cef_cursor_handle_t;
typedef MSG* cef_event_handle_t;
typedef HWND cef_window_handle_t;
typedef HANDLE cef_shared_texture_handle_t;

typedef struct _cef_main_args_t {
    HINSTANCE instance;
} cef_main_args_t;

// Off-screen browsers set the three flags; `parent_window` stays NULL.
typedef struct _cef_window_info_t {
    size_t size;
    DWORD ex_style;
    cef_string_t window_name;
    DWORD style;
    cef_rect_t bounds;
    cef_window_handle_t parent_window;
    HMENU menu;
    int windowless_rendering_enabled;
    int shared_texture_enabled;
    int external_begin_frame_enabled;
} cef_window_info_t;

typedef struct _cef_accelerated_paint_info_t {
    size_t size;
    cef_shared_texture_handle_t shared_texture_handle;
    cef_color_type_t format;
} cef_accelerated_paint_info_t;

#endif  // _WIN32

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_WIN_H_
