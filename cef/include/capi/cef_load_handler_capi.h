// Loads of a browser's frames: start, end, failure.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_LOAD_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_LOAD_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reports page loading at two levels. on_loading_state_change speaks for the whole browser, with
// isLoading 1 at the start and 0 at the end, while the other hooks speak for a single frame, so a
// page with an inner frame can report several starts and ends. Code that waits for the whole page
// should therefore watch the browser-level hook.
typedef struct _cef_load_handler_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* on_loading_state_change)(struct _cef_load_handler_t* self,
                                                struct _cef_browser_t* browser, int isLoading,
                                                int canGoBack, int canGoForward);
    void(CEF_CALLBACK* on_load_start)(struct _cef_load_handler_t* self,
                                      struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                      cef_transition_type_t transition_type);
    void(CEF_CALLBACK* on_load_end)(struct _cef_load_handler_t* self,
                                    struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                    int httpStatusCode);
    // A failure here is a network-level error such as a failed connection; an HTTP 404 that
    // delivers a page arrives through on_load_end with httpStatusCode 404.
    void(CEF_CALLBACK* on_load_error)(struct _cef_load_handler_t* self,
                                      struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                      cef_errorcode_t errorCode, const cef_string_t* errorText,
                                      const cef_string_t* failedUrl);
} cef_load_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_LOAD_HANDLER_CAPI_H_
