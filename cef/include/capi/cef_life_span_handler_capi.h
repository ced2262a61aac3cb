// Popups, creation and closing of a browser.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_LIFE_SPAN_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_LIFE_SPAN_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_client_t cef_client_t;

// Follows a browser from the popup request to its end: on_before_popup, on_after_created,
// do_close, then on_before_close. The browser and frame pointers passed in carry a reference that
// the implementation must release.
typedef struct _cef_life_span_handler_t {
    cef_base_ref_counted_t base;
    // Returning 1 cancels the popup and 0 lets it open. The pointers to windowInfo, client and
    // settings are there to be changed before the new window exists, so edits must be made before
    // returning.
    int(CEF_CALLBACK* on_before_popup)(
        struct _cef_life_span_handler_t* self, struct _cef_browser_t* browser,
        struct _cef_frame_t* frame, int popup_id, const cef_string_t* target_url,
        const cef_string_t* target_frame_name, cef_window_open_disposition_t target_disposition,
        int user_gesture, const cef_popup_features_t* popupFeatures,
        struct _cef_window_info_t* windowInfo, struct _cef_client_t** client,
        struct _cef_browser_settings_t* settings, struct _cef_dictionary_value_t** extra_info,
        int* no_javascript_access);
    // The popup_id matches the one given to on_before_popup, so state stored under that id can be
    // dropped here when no on_after_created will follow.
    void(CEF_CALLBACK* on_before_popup_aborted)(struct _cef_life_span_handler_t* self,
                                                struct _cef_browser_t* browser, int popup_id);
    void(CEF_CALLBACK* on_before_dev_tools_popup)(struct _cef_life_span_handler_t* self,
                                                  struct _cef_browser_t* browser,
                                                  struct _cef_window_info_t* windowInfo,
                                                  struct _cef_client_t** client,
                                                  struct _cef_browser_settings_t* settings,
                                                  struct _cef_dictionary_value_t** extra_info,
                                                  int* use_default_window);
    void(CEF_CALLBACK* on_after_created)(struct _cef_life_span_handler_t* self,
                                         struct _cef_browser_t* browser);
    // Returning 0 leaves the normal window close to the library; 1 means the client finishes the
    // close itself.
    int(CEF_CALLBACK* do_close)(struct _cef_life_span_handler_t* self,
                                struct _cef_browser_t* browser);
    // Last call for this browser: a reference still held afterwards keeps the object alive and can
    // upset shutdown.
    void(CEF_CALLBACK* on_before_close)(struct _cef_life_span_handler_t* self,
                                        struct _cef_browser_t* browser);
} cef_life_span_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_LIFE_SPAN_HANDLER_CAPI_H_
