// Display events of a browser: fullscreen requests, console lines, cursors.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_DISPLAY_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_DISPLAY_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/cef_api_hash.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_cursor_info_t cef_cursor_info_t;

// The program implements this and the library calls it on the browser process's UI thread, so slow
// work here holds up the browser. Browser and frame arguments arrive with references to release,
// while strings, lists and sizes are lent for the call.
typedef struct _cef_display_handler_t {
    cef_base_ref_counted_t base;
    // Subframes can report here too, so check the frame's is_main before updating an address bar.
    void(CEF_CALLBACK* on_address_change)(struct _cef_display_handler_t* self,
                                          struct _cef_browser_t* browser,
                                          struct _cef_frame_t* frame, const cef_string_t* url);
    void(CEF_CALLBACK* on_title_change)(struct _cef_display_handler_t* self,
                                        struct _cef_browser_t* browser, const cef_string_t* title);
    void(CEF_CALLBACK* on_favicon_urlchange)(struct _cef_display_handler_t* self,
                                             struct _cef_browser_t* browser,
                                             cef_string_list_t icon_urls);
    // Reports what the page asked for; with an off-screen browser the program still has to resize
    // its own surface and call was_resized.
    void(CEF_CALLBACK* on_fullscreen_mode_change)(struct _cef_display_handler_t* self,
                                                  struct _cef_browser_t* browser, int fullscreen);
    // The text is not const: change it and return 0 to have the library show the new text, or
    // return 1 to draw the tooltip oneself.
    int(CEF_CALLBACK* on_tooltip)(struct _cef_display_handler_t* self,
                                  struct _cef_browser_t* browser, cef_string_t* text);
    void(CEF_CALLBACK* on_status_message)(struct _cef_display_handler_t* self,
                                          struct _cef_browser_t* browser,
                                          const cef_string_t* value);
    // Return 1 to keep the line out of the library's own log output, 0 to let it through.
    int(CEF_CALLBACK* on_console_message)(struct _cef_display_handler_t* self,
                                          struct _cef_browser_t* browser, cef_log_severity_t level,
                                          const cef_string_t* message, const cef_string_t* source,
                                          int line);
    // Return 1 if the program did the resizing, 0 for the default handling.
    int(CEF_CALLBACK* on_auto_resize)(struct _cef_display_handler_t* self,
                                      struct _cef_browser_t* browser, const cef_size_t* new_size);
    // The range is 0.0 to 1.0, so 0.25 means a quarter loaded.
    void(CEF_CALLBACK* on_loading_progress_change)(struct _cef_display_handler_t* self,
                                                   struct _cef_browser_t* browser, double progress);
    // Return 1 if the cursor was set here. The custom_cursor_info describes an image when type is
    // CT_CUSTOM; copy its pixels if they are needed after the call.
    int(CEF_CALLBACK* on_cursor_change)(struct _cef_display_handler_t* self,
                                        struct _cef_browser_t* browser, cef_cursor_handle_t cursor,
                                        cef_cursor_type_t type,
                                        const cef_cursor_info_t* custom_cursor_info);
} cef_display_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_DISPLAY_HANDLER_CAPI_H_
