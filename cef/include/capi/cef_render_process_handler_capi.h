// Handler of a renderer process: browsers, script contexts and messages.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_PROCESS_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_PROCESS_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_load_handler_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_v8_capi.h"
#include "include/capi/cef_values_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_domnode_t cef_domnode_t;
// Repeats a typedef that cef_v8_capi.h also makes; C++ and C11 accept this as long as both name
// the same type.
typedef struct _cef_v8_exception_t cef_v8_exception_t;
typedef struct _cef_v8_stack_trace_t cef_v8_stack_trace_t;

// Receives the events of a renderer process. Set-up comes first, then browsers, then the script
// contexts of their frames, and messages arrive while a browser lives. Browser, frame, context and
// message arguments each hold a reference for the implementation to release.
typedef struct _cef_render_process_handler_t {
    cef_base_ref_counted_t base;
    // Runs once per process, before page scripts do, which makes it the place to register script
    // extensions.
    void(CEF_CALLBACK* on_web_kit_initialized)(struct _cef_render_process_handler_t* self);
    // extra_info is the dictionary supplied when the browser was created, so start-up settings can
    // reach the renderer without a message.
    void(CEF_CALLBACK* on_browser_created)(struct _cef_render_process_handler_t* self,
                                           struct _cef_browser_t* browser,
                                           struct _cef_dictionary_value_t* extra_info);
    void(CEF_CALLBACK* on_browser_destroyed)(struct _cef_render_process_handler_t* self,
                                             struct _cef_browser_t* browser);
    // The returned handler hears load events inside this process; null means none is wanted.
    struct _cef_load_handler_t*(CEF_CALLBACK* get_load_handler)(
        struct _cef_render_process_handler_t* self);
    // Called for a frame's new script context, so native functions can be attached to its global
    // object before the page's scripts use them. A navigation makes a new context, and the
    // functions must be attached again.
    void(CEF_CALLBACK* on_context_created)(struct _cef_render_process_handler_t* self,
                                           struct _cef_browser_t* browser,
                                           struct _cef_frame_t* frame,
                                           struct _cef_v8_context_t* context);
    // Drop all stored values and functions of this context here, comparing with is_same, since
    // wrapper pointers may differ for the same context.
    void(CEF_CALLBACK* on_context_released)(struct _cef_render_process_handler_t* self,
                                            struct _cef_browser_t* browser,
                                            struct _cef_frame_t* frame,
                                            struct _cef_v8_context_t* context);
    // Stays silent unless uncaught_exception_stack_size in the settings is above 0.
    void(CEF_CALLBACK* on_uncaught_exception)(struct _cef_render_process_handler_t* self,
                                              struct _cef_browser_t* browser,
                                              struct _cef_frame_t* frame,
                                              struct _cef_v8_context_t* context,
                                              struct _cef_v8_exception_t* exception,
                                              struct _cef_v8_stack_trace_t* stackTrace);
    // The node is null when focus leaves without a new target, and it must not be used after the
    // call.
    void(CEF_CALLBACK* on_focused_node_changed)(struct _cef_render_process_handler_t* self,
                                                struct _cef_browser_t* browser,
                                                struct _cef_frame_t* frame,
                                                struct _cef_domnode_t* node);
    // Return 1 if the message was handled, 0 otherwise. Check source_process and the message name
    // before reading arguments.
    int(CEF_CALLBACK* on_process_message_received)(struct _cef_render_process_handler_t* self,
                                                   struct _cef_browser_t* browser,
                                                   struct _cef_frame_t* frame,
                                                   cef_process_id_t source_process,
                                                   struct _cef_process_message_t* message);
} cef_render_process_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_PROCESS_HANDLER_CAPI_H_
