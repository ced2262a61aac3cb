// A browser, its host (the browser process's controls: close, focus, size,
// frame rate, input) and the asynchronous creation of off-screen browsers.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_frame_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_client_t cef_client_t;
// This block leaves the structs incomplete, so code that sees just this header can pass the
// pointers but cannot read a member or take sizeof. Repeating a typedef of the same struct is
// legal in C11 and C++, which lets a header with the full definition be included as well.
typedef struct _cef_dev_tools_message_observer_t cef_dev_tools_message_observer_t;
typedef struct _cef_download_image_callback_t cef_download_image_callback_t;
typedef struct _cef_navigation_entry_visitor_t cef_navigation_entry_visitor_t;
typedef struct _cef_pdf_print_callback_t cef_pdf_print_callback_t;
typedef struct _cef_pdf_print_settings_t cef_pdf_print_settings_t;
typedef struct _cef_registration_t cef_registration_t;
typedef struct _cef_request_context_t cef_request_context_t;
typedef struct _cef_run_file_dialog_callback_t cef_run_file_dialog_callback_t;
typedef struct _cef_touch_event_t cef_touch_event_t;

// The base comes first so that a browser pointer can be cast to its base for add_ref and release.
// Callers reach slots by offset, so the order and signatures must match the loaded library. With
// 8-byte pointers the base takes 40 bytes, which puts is_valid at 40, get_host at 48 and
// can_go_back at 56; a slot inserted early would shift the rest.
typedef struct _cef_browser_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_browser_t* self);
    // The caller owns the returned reference and must release it. The host exists in the browser
    // process, so renderer code cannot use this.
    struct _cef_browser_host_t*(CEF_CALLBACK* get_host)(struct _cef_browser_t* self);
    int(CEF_CALLBACK* can_go_back)(struct _cef_browser_t* self);
    void(CEF_CALLBACK* go_back)(struct _cef_browser_t* self);
    int(CEF_CALLBACK* can_go_forward)(struct _cef_browser_t* self);
    void(CEF_CALLBACK* go_forward)(struct _cef_browser_t* self);
    int(CEF_CALLBACK* is_loading)(struct _cef_browser_t* self);
    void(CEF_CALLBACK* reload)(struct _cef_browser_t* self);
    void(CEF_CALLBACK* reload_ignore_cache)(struct _cef_browser_t* self);
    void(CEF_CALLBACK* stop_load)(struct _cef_browser_t* self);
    int(CEF_CALLBACK* get_identifier)(struct _cef_browser_t* self);
    // Compares the browsers behind the two objects, since different pointers can stand for the
    // same browser. The call takes over a reference to `that`, so add one first if it is still
    // needed afterwards.
    int(CEF_CALLBACK* is_same)(struct _cef_browser_t* self, struct _cef_browser_t* that);
    int(CEF_CALLBACK* is_popup)(struct _cef_browser_t* self);
    int(CEF_CALLBACK* has_document)(struct _cef_browser_t* self);
    // In a renderer this can be null, because the main frame may be hosted by another renderer
    // process. A non-null result carries a reference for the caller to release.
    struct _cef_frame_t*(CEF_CALLBACK* get_main_frame)(struct _cef_browser_t* self);
    struct _cef_frame_t*(CEF_CALLBACK* get_focused_frame)(struct _cef_browser_t* self);
} cef_browser_t;

typedef struct _cef_browser_host_t {
    cef_base_ref_counted_t base;
    struct _cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_browser_host_t* self);
    // With force_close 0 the page's beforeunload handler may still stop the close; a non-zero
    // value skips that question. Closing finishes later, with the life-span handler's
    // on_before_close, which is where the last held references to the browser should be dropped.
    void(CEF_CALLBACK* close_browser)(struct _cef_browser_host_t* self, int force_close);
    // Meant for a top-level window's close handler: on 0 the close is still pending and the window
    // must stay, on 1 the window may go.
    int(CEF_CALLBACK* try_close_browser)(struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* is_ready_to_be_closed)(struct _cef_browser_host_t* self);
    void(CEF_CALLBACK* set_focus)(struct _cef_browser_host_t* self, int focus);
    cef_window_handle_t(CEF_CALLBACK* get_window_handle)(struct _cef_browser_host_t* self);
    cef_window_handle_t(CEF_CALLBACK* get_opener_window_handle)(struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* get_opener_identifier)(struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* has_view)(struct _cef_browser_host_t* self);
    struct _cef_client_t*(CEF_CALLBACK* get_client)(struct _cef_browser_host_t* self);
    struct _cef_request_context_t*(CEF_CALLBACK* get_request_context)(
        struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* can_zoom)(struct _cef_browser_host_t* self, cef_zoom_command_t command);
    void(CEF_CALLBACK* zoom)(struct _cef_browser_host_t* self, cef_zoom_command_t command);
    double(CEF_CALLBACK* get_default_zoom_level)(struct _cef_browser_host_t* self);
    double(CEF_CALLBACK* get_zoom_level)(struct _cef_browser_host_t* self);
    // Levels are exponents of 1.2, not percentages: 0.0 is 100%, 1.0 is 120%, 2.0 is 144% and -1.0
    // about 83%.
    void(CEF_CALLBACK* set_zoom_level)(struct _cef_browser_host_t* self, double zoomLevel);
    // Returns before the user has chosen; the result comes through the callback. The filter list
    // remains the caller's to free, while the callback's reference passes to the library.
    void(CEF_CALLBACK* run_file_dialog)(struct _cef_browser_host_t* self,
                                        cef_file_dialog_mode_t mode, const cef_string_t* title,
                                        const cef_string_t* default_file_path,
                                        cef_string_list_t accept_filters,
                                        struct _cef_run_file_dialog_callback_t* callback);
    void(CEF_CALLBACK* start_download)(struct _cef_browser_host_t* self, const cef_string_t* url);
    // A max_image_size of 0 sets no limit. The bitmaps arrive later, through the callback.
    void(CEF_CALLBACK* download_image)(struct _cef_browser_host_t* self,
                                       const cef_string_t* image_url, int is_favicon,
                                       uint32_t max_image_size, int bypass_cache,
                                       struct _cef_download_image_callback_t* callback);
    void(CEF_CALLBACK* print)(struct _cef_browser_host_t* self);
    void(CEF_CALLBACK* print_to_pdf)(struct _cef_browser_host_t* self, const cef_string_t* path,
                                     const struct _cef_pdf_print_settings_t* settings,
                                     struct _cef_pdf_print_callback_t* callback);
    // Pass findNext 0 to start a search and non-zero to step to the next match of the running one.
    // Match counts are reported to the client's find handler, not returned here.
    void(CEF_CALLBACK* find)(struct _cef_browser_host_t* self, const cef_string_t* searchText,
                             int forward, int matchCase, int findNext);
    void(CEF_CALLBACK* stop_finding)(struct _cef_browser_host_t* self, int clearSelection);
    // If the tools are already open, their window is focused and the window info, client and
    // settings are ignored.
    void(CEF_CALLBACK* show_dev_tools)(struct _cef_browser_host_t* self,
                                       const struct _cef_window_info_t* windowInfo,
                                       struct _cef_client_t* client,
                                       const struct _cef_browser_settings_t* settings,
                                       const cef_point_t* inspect_element_at);
    void(CEF_CALLBACK* close_dev_tools)(struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* has_dev_tools)(struct _cef_browser_host_t* self);
    // The message is UTF-8 JSON of message_size bytes, so its length does not depend on a
    // terminator. A result of 1 means it was submitted, not that the method succeeded.
    int(CEF_CALLBACK* send_dev_tools_message)(struct _cef_browser_host_t* self, const void* message,
                                              size_t message_size);
    // A message_id of 0 lets the library assign the next number. The return value is the id used,
    // to be matched with the observer's result, or 0 on failure.
    int(CEF_CALLBACK* execute_dev_tools_method)(struct _cef_browser_host_t* self, int message_id,
                                                const cef_string_t* method,
                                                struct _cef_dictionary_value_t* params);
    // The observer stays attached for as long as the returned registration lives. Releasing that
    // object at once would end the notifications.
    struct _cef_registration_t*(CEF_CALLBACK* add_dev_tools_message_observer)(
        struct _cef_browser_host_t* self, struct _cef_dev_tools_message_observer_t* observer);
    void(CEF_CALLBACK* get_navigation_entries)(struct _cef_browser_host_t* self,
                                               struct _cef_navigation_entry_visitor_t* visitor,
                                               int current_only);
    void(CEF_CALLBACK* replace_misspelling)(struct _cef_browser_host_t* self,
                                            const cef_string_t* word);
    void(CEF_CALLBACK* add_word_to_dictionary)(struct _cef_browser_host_t* self,
                                               const cef_string_t* word);
    int(CEF_CALLBACK* is_window_rendering_disabled)(struct _cef_browser_host_t* self);
    // No size is passed: the library asks the render handler for the view rectangle again and then
    // repaints. Store the new size before this call, or the old one is read back.
    void(CEF_CALLBACK* was_resized)(struct _cef_browser_host_t* self);
    void(CEF_CALLBACK* was_hidden)(struct _cef_browser_host_t* self, int hidden);
    void(CEF_CALLBACK* notify_screen_info_changed)(struct _cef_browser_host_t* self);
    // The repaint arrives later through the render handler; type selects the main view or a popup
    // element drawn over it.
    void(CEF_CALLBACK* invalidate)(struct _cef_browser_host_t* self, cef_paint_element_type_t type);
    // Has an effect when the browser was created with external begin frames enabled, where the
    // program sets the pace of frames.
    void(CEF_CALLBACK* send_external_begin_frame)(struct _cef_browser_host_t* self);
    // One typed character usually takes three events: raw key down, character, key up.
    void(CEF_CALLBACK* send_key_event)(struct _cef_browser_host_t* self,
                                       const cef_key_event_t* event);
    // A click takes two calls, mouseUp 0 and then 1, with the same clickCount. A double click is
    // down and up with count 1, then down and up with count 2.
    void(CEF_CALLBACK* send_mouse_click_event)(struct _cef_browser_host_t* self,
                                               const cef_mouse_event_t* event,
                                               cef_mouse_button_type_t type, int mouseUp,
                                               int clickCount);
    // A non-zero mouseLeave tells the page that the pointer has left the view, which ends hover
    // effects.
    void(CEF_CALLBACK* send_mouse_move_event)(struct _cef_browser_host_t* self,
                                              const cef_mouse_event_t* event, int mouseLeave);
    void(CEF_CALLBACK* send_mouse_wheel_event)(struct _cef_browser_host_t* self,
                                               const cef_mouse_event_t* event, int deltaX,
                                               int deltaY);
    void(CEF_CALLBACK* send_touch_event)(struct _cef_browser_host_t* self,
                                         const cef_touch_event_t* event);
    void(CEF_CALLBACK* send_capture_lost_event)(struct _cef_browser_host_t* self);
    void(CEF_CALLBACK* notify_move_or_resize_started)(struct _cef_browser_host_t* self);
    int(CEF_CALLBACK* get_windowless_frame_rate)(struct _cef_browser_host_t* self);
    // The rate is an upper limit on painting: 30 allows a frame about every 33 ms, and an
    // unchanged page may paint less often.
    void(CEF_CALLBACK* set_windowless_frame_rate)(struct _cef_browser_host_t* self, int frame_rate);
} cef_browser_host_t;

// Starts creating a browser; the life-span handler's `on_after_created`
// reports it. 1 when creation started.
CEF_EXPORT int cef_browser_host_create_browser(const cef_window_info_t* windowInfo,
                                               struct _cef_client_t* client,
                                               const cef_string_t* url,
                                               const struct _cef_browser_settings_t* settings,
                                               struct _cef_dictionary_value_t* extra_info,
                                               struct _cef_request_context_t* request_context);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_BROWSER_CAPI_H_
