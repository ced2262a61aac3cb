// A browser's client: hands out the handlers of that browser and receives the
// messages its renderer sends.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_CLIENT_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_CLIENT_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_context_menu_handler_capi.h"
#include "include/capi/cef_display_handler_capi.h"
#include "include/capi/cef_keyboard_handler_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_load_handler_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_render_handler_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_audio_handler_t cef_audio_handler_t;
// The getters below can still return null for these types, so a client that does not implement
// such a handler needs no definition of it.
typedef struct _cef_command_handler_t cef_command_handler_t;
typedef struct _cef_dialog_handler_t cef_dialog_handler_t;
typedef struct _cef_download_handler_t cef_download_handler_t;
typedef struct _cef_drag_handler_t cef_drag_handler_t;
typedef struct _cef_find_handler_t cef_find_handler_t;
typedef struct _cef_focus_handler_t cef_focus_handler_t;
typedef struct _cef_frame_handler_t cef_frame_handler_t;
typedef struct _cef_jsdialog_handler_t cef_jsdialog_handler_t;
typedef struct _cef_permission_handler_t cef_permission_handler_t;
typedef struct _cef_print_handler_t cef_print_handler_t;
typedef struct _cef_request_handler_t cef_request_handler_t;

// The library calls these getters whenever it needs a handler, and each non-null result hands it a
// reference. A handler held by the client at count 1 must go to 2 before it is returned; the
// library's release brings it back to 1. Without that add_ref the count would reach 0 and free a
// handler the client still points to.
typedef struct _cef_client_t {
    cef_base_ref_counted_t base;
    struct _cef_audio_handler_t*(CEF_CALLBACK* get_audio_handler)(struct _cef_client_t* self);
    struct _cef_command_handler_t*(CEF_CALLBACK* get_command_handler)(struct _cef_client_t* self);
    struct _cef_context_menu_handler_t*(CEF_CALLBACK* get_context_menu_handler)(
        struct _cef_client_t* self);
    struct _cef_dialog_handler_t*(CEF_CALLBACK* get_dialog_handler)(struct _cef_client_t* self);
    struct _cef_display_handler_t*(CEF_CALLBACK* get_display_handler)(struct _cef_client_t* self);
    struct _cef_download_handler_t*(CEF_CALLBACK* get_download_handler)(struct _cef_client_t* self);
    struct _cef_drag_handler_t*(CEF_CALLBACK* get_drag_handler)(struct _cef_client_t* self);
    struct _cef_find_handler_t*(CEF_CALLBACK* get_find_handler)(struct _cef_client_t* self);
    struct _cef_focus_handler_t*(CEF_CALLBACK* get_focus_handler)(struct _cef_client_t* self);
    struct _cef_frame_handler_t*(CEF_CALLBACK* get_frame_handler)(struct _cef_client_t* self);
    // This slot comes before the JavaScript dialog getter, out of alphabetical order. Fill the
    // struct by member name, since a positional initializer that assumes sorted order would put
    // two getters in each other's place.
    struct _cef_permission_handler_t*(CEF_CALLBACK* get_permission_handler)(
        struct _cef_client_t* self);
    struct _cef_jsdialog_handler_t*(CEF_CALLBACK* get_jsdialog_handler)(struct _cef_client_t* self);
    struct _cef_keyboard_handler_t*(CEF_CALLBACK* get_keyboard_handler)(struct _cef_client_t* self);
    // Browser creation and the end of closing are reported through this handler, so a program that
    // tracks its open browsers needs it.
    struct _cef_life_span_handler_t*(CEF_CALLBACK* get_life_span_handler)(
        struct _cef_client_t* self);
    struct _cef_load_handler_t*(CEF_CALLBACK* get_load_handler)(struct _cef_client_t* self);
    struct _cef_print_handler_t*(CEF_CALLBACK* get_print_handler)(struct _cef_client_t* self);
    // An off-screen browser needs a non-null result, because its view size is asked for and its
    // pixels are delivered through this handler.
    struct _cef_render_handler_t*(CEF_CALLBACK* get_render_handler)(struct _cef_client_t* self);
    struct _cef_request_handler_t*(CEF_CALLBACK* get_request_handler)(struct _cef_client_t* self);
    // Return 1 when the message was handled, else 0. The browser, frame and message arrive with
    // references that the implementation must release on each return path, early ones included;
    // self carries none. Copy values out of the message rather than keeping it after the call.
    int(CEF_CALLBACK* on_process_message_received)(struct _cef_client_t* self,
                                                   struct _cef_browser_t* browser,
                                                   struct _cef_frame_t* frame,
                                                   cef_process_id_t source_process,
                                                   struct _cef_process_message_t* message);
} cef_client_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_CLIENT_CAPI_H_
