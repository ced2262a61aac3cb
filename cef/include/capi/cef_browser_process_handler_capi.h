// Handler of browser-process events (context ready, message pump work).
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_PROCESS_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_PROCESS_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_command_line_capi.h"
#include "include/capi/cef_values_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_preference_registrar_t cef_preference_registrar_t;
typedef struct _cef_request_context_handler_t cef_request_context_handler_t;

// The program implements this struct, so it must set base.size and the reference-counting slots
// before handing it over. The library treats a null slot, or one beyond base.size, as an event
// that is not handled.
typedef struct _cef_browser_process_handler_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* on_register_custom_preferences)(
        struct _cef_browser_process_handler_t* self, cef_preferences_type_t type,
        struct _cef_preference_registrar_t* registrar);
    // Runs on the browser process's UI thread once CEF is initialized, the earliest point for
    // creating browsers.
    void(CEF_CALLBACK* on_context_initialized)(struct _cef_browser_process_handler_t* self);
    // Switches appended to command_line here reach the child about to start.
    void(CEF_CALLBACK* on_before_child_process_launch)(struct _cef_browser_process_handler_t* self,
                                                       struct _cef_command_line_t* command_line);
    int(CEF_CALLBACK* on_already_running_app_relaunch)(struct _cef_browser_process_handler_t* self,
                                                       struct _cef_command_line_t* command_line,
                                                       const cef_string_t* current_directory);
    // May be called from any thread. A delay of 0 or less asks for work soon, and a new call
    // replaces the pending one: after 30 and then 0, drop the 30 ms timer and run promptly.
    void(CEF_CALLBACK* on_schedule_message_pump_work)(struct _cef_browser_process_handler_t* self,
                                                      int64_t delay_ms);
    // The returned reference passes to the library, so add one before returning a stored client.
    struct _cef_client_t*(CEF_CALLBACK* get_default_client)(
        struct _cef_browser_process_handler_t* self);
    struct _cef_request_context_handler_t*(CEF_CALLBACK* get_default_request_context_handler)(
        struct _cef_browser_process_handler_t* self);
} cef_browser_process_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_PROCESS_HANDLER_CAPI_H_
