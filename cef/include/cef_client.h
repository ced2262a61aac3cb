// The client of a browser and the handlers it hands out. All slots run on
// TID_UI. A NULL handler or a NULL slot means the runtime's default.
// Getters return a new reference (or NULL). Objects passed into a slot carry
// one reference for the slot.
#pragma once

#include "cef_browser.h"
#include "cef_context_menu.h"

#ifdef __cplusplus
extern "C" {
#endif

// Cursor types 0..44 (CT_POINTER ... CT_DND_LINK); the program passes them
// through to the platform and names only the first few.
typedef int cef_cursor_type_t;
enum { CT_POINTER = 0, CT_CROSS = 1, CT_HAND = 2, CT_IBEAM = 3, CT_WAIT = 4, CT_DND_LINK = 44 };

typedef void* cef_cursor_handle_t;

typedef enum {
    CEF_WOD_UNKNOWN = 0,
    CEF_WOD_CURRENT_TAB,
    CEF_WOD_SINGLETON_TAB,
    CEF_WOD_NEW_FOREGROUND_TAB,
    CEF_WOD_NEW_BACKGROUND_TAB,
    CEF_WOD_NEW_POPUP,
    CEF_WOD_NEW_WINDOW,
} cef_window_open_disposition_t;

typedef struct _cef_screen_info_t {
    size_t size;
    float device_scale_factor;
    int depth;
    int depth_per_component;
    int is_monochrome;
    cef_rect_t rect;
    cef_rect_t available_rect;
} cef_screen_info_t;

// A paint into a texture shared with the program (shared-texture mode).
typedef struct _cef_accelerated_paint_info_t {
    size_t size;
    void* shared_texture_handle;
    uint64_t format;  // pixel format of the texture; 0 = BGRA
} cef_accelerated_paint_info_t;

typedef struct _cef_display_handler_t {
    cef_base_ref_counted_t base;
    void (*on_fullscreen_mode_change)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                      int fullscreen);
    int (*on_console_message)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                              cef_log_severity_t level, const cef_string_t* message,
                              const cef_string_t* source, int line);
    int (*on_cursor_change)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                            cef_cursor_handle_t cursor, cef_cursor_type_t type,
                            const void* custom_cursor_info);
} cef_display_handler_t;

typedef struct _cef_life_span_handler_t {
    cef_base_ref_counted_t base;
    // Return 1 to cancel the popup; 0 lets the runtime open a browser for it.
    int (*on_before_popup)(struct _cef_life_span_handler_t* self, cef_browser_t* browser,
                           cef_frame_t* frame, int popup_id, const cef_string_t* target_url,
                           const cef_string_t* target_frame_name,
                           cef_window_open_disposition_t target_disposition, int user_gesture,
                           cef_window_info_t* window_info, struct _cef_client_t** client,
                           cef_browser_settings_t* settings, cef_dictionary_value_t** extra_info,
                           int* no_javascript_access);
    void (*on_before_popup_aborted)(struct _cef_life_span_handler_t* self, cef_browser_t* browser,
                                    int popup_id);
    void (*on_before_dev_tools_popup)(struct _cef_life_span_handler_t* self,
                                      cef_browser_t* browser, cef_window_info_t* window_info,
                                      struct _cef_client_t** client,
                                      cef_browser_settings_t* settings,
                                      cef_dictionary_value_t** extra_info,
                                      int* use_default_window);
    void (*on_after_created)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
    // Return 1 to cancel a close that was not forced.
    int (*do_close)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
    void (*on_before_close)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
} cef_life_span_handler_t;

// How a navigation came about: a source value and qualifier flags.
typedef enum {
    TT_LINK = 0,      // a link or script of the page
    TT_EXPLICIT = 1,  // a navigation of unknown or explicit source
    TT_RELOAD = 8,
    TT_SOURCE_MASK = 0xFF,
    TT_FORWARD_BACK_FLAG = 0x01000000,
    // Loaded by the embedder: the browser's URL at creation or `load_url`.
    TT_DIRECT_LOAD_FLAG = 0x02000000,
} cef_transition_type_t;

typedef struct _cef_load_handler_t {
    cef_base_ref_counted_t base;
    // A new document committed in `frame` (after any server redirects).
    void (*on_load_start)(struct _cef_load_handler_t* self, cef_browser_t* browser,
                          cef_frame_t* frame, cef_transition_type_t transition_type);
    void (*on_load_end)(struct _cef_load_handler_t* self, cef_browser_t* browser,
                        cef_frame_t* frame, int http_status_code);
    void (*on_load_error)(struct _cef_load_handler_t* self, cef_browser_t* browser,
                          cef_frame_t* frame, int error_code, const cef_string_t* error_text,
                          const cef_string_t* failed_url);
} cef_load_handler_t;

typedef struct _cef_render_handler_t {
    cef_base_ref_counted_t base;
    void (*get_view_rect)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                          cef_rect_t* rect);
    int (*get_screen_info)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                           cef_screen_info_t* screen_info);
    // A `<select>` popup opens (1) or closes (0); its paints are PET_POPUP.
    void (*on_popup_show)(struct _cef_render_handler_t* self, cef_browser_t* browser, int show);
    // The open popup's rectangle in view coordinates.
    void (*on_popup_size)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                          const cef_rect_t* rect);
    // `buffer` is premultiplied BGRA, `width` × `height` pixels, valid during the call.
    void (*on_paint)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                     cef_paint_element_type_t type, size_t dirty_rects_count,
                     const cef_rect_t* dirty_rects, const void* buffer, int width, int height);
    void (*on_accelerated_paint)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                 cef_paint_element_type_t type, size_t dirty_rects_count,
                                 const cef_rect_t* dirty_rects,
                                 const cef_accelerated_paint_info_t* info);
    int (*get_root_screen_rect)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                cef_rect_t* rect);
    int (*get_screen_point)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                            int view_x, int view_y, int* screen_x, int* screen_y);
    int (*start_dragging)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                          void* drag_data, int allowed_ops, int x, int y);
} cef_render_handler_t;

// The platform's own event behind a key event, if any; the program never
// reads it.
typedef void* cef_event_handle_t;

typedef struct _cef_keyboard_handler_t {
    cef_base_ref_counted_t base;
    // Before the page sees a key: return 1 when the program took the key (the
    // page never gets it). `is_keyboard_shortcut` may be set to 1 to have the
    // key treated as a shortcut that `on_key_event` sees again.
    int (*on_pre_key_event)(struct _cef_keyboard_handler_t* self, cef_browser_t* browser,
                            const cef_key_event_t* event, cef_event_handle_t os_event,
                            int* is_keyboard_shortcut);
    // After the page let a key pass; return 1 when the program handled it.
    int (*on_key_event)(struct _cef_keyboard_handler_t* self, cef_browser_t* browser,
                        const cef_key_event_t* event, cef_event_handle_t os_event);
} cef_keyboard_handler_t;

typedef struct _cef_client_t {
    cef_base_ref_counted_t base;
    cef_context_menu_handler_t* (*get_context_menu_handler)(struct _cef_client_t* self);
    cef_display_handler_t* (*get_display_handler)(struct _cef_client_t* self);
    cef_keyboard_handler_t* (*get_keyboard_handler)(struct _cef_client_t* self);
    cef_life_span_handler_t* (*get_life_span_handler)(struct _cef_client_t* self);
    cef_load_handler_t* (*get_load_handler)(struct _cef_client_t* self);
    cef_render_handler_t* (*get_render_handler)(struct _cef_client_t* self);
    // A message from a renderer; return 1 when handled.
    int (*on_process_message_received)(struct _cef_client_t* self, cef_browser_t* browser,
                                       cef_frame_t* frame, cef_process_id_t source_process,
                                       cef_process_message_t* message);
} cef_client_t;

#ifdef __cplusplus
}
#endif
