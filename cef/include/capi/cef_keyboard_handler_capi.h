// Keys before and after the page has seen them.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_KEYBOARD_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_KEYBOARD_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives a client two chances to take a key: before the page gets it, and again after the page has
// had its turn. A nonzero return from either hook means the key was handled.
typedef struct _cef_keyboard_handler_t {
    cef_base_ref_counted_t base;
    // To treat a key as a shortcut later, set *is_keyboard_shortcut to 1 and return 0;
    // on_key_event then gets it.
    int(CEF_CALLBACK* on_pre_key_event)(struct _cef_keyboard_handler_t* self,
                                        struct _cef_browser_t* browser,
                                        const cef_key_event_t* event, cef_event_handle_t os_event,
                                        int* is_keyboard_shortcut);
    int(CEF_CALLBACK* on_key_event)(struct _cef_keyboard_handler_t* self,
                                    struct _cef_browser_t* browser, const cef_key_event_t* event,
                                    cef_event_handle_t os_event);
} cef_keyboard_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_KEYBOARD_HANDLER_CAPI_H_
