// A frame of a page: its URL, loads, scripts to run in it, messages to the other
// process and, in a renderer, its script context.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_FRAME_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_FRAME_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_process_message_capi.h"
#include "include/capi/cef_request_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_browser_t cef_browser_t;
// As with the browser type, incomplete declarations are enough here, and they let the browser
// header include this one without a circular include.
typedef struct _cef_domvisitor_t cef_domvisitor_t;
typedef struct _cef_string_visitor_t cef_string_visitor_t;
typedef struct _cef_urlrequest_client_t cef_urlrequest_client_t;
typedef struct _cef_urlrequest_t cef_urlrequest_t;
typedef struct _cef_v8_context_t cef_v8_context_t;

// A held reference keeps this object in memory but not the frame itself, which can go away on
// navigation or when its element is removed. Check is_valid before using a stored frame.
typedef struct _cef_frame_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* undo)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* redo)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* cut)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* copy)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* paste)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* paste_and_match_style)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* del)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* select_all)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* view_source)(struct _cef_frame_t* self);
    // The text arrives later through the visitor, because in the browser process it has to be
    // fetched from the renderer.
    void(CEF_CALLBACK* get_source)(struct _cef_frame_t* self,
                                   struct _cef_string_visitor_t* visitor);
    void(CEF_CALLBACK* get_text)(struct _cef_frame_t* self, struct _cef_string_visitor_t* visitor);
    // The frame must already have reached the request's origin by other means, such as load_url,
    // or the load fails.
    void(CEF_CALLBACK* load_request)(struct _cef_frame_t* self, struct _cef_request_t* request);
    void(CEF_CALLBACK* load_url)(struct _cef_frame_t* self, const cef_string_t* url);
    void(CEF_CALLBACK* execute_java_script)(struct _cef_frame_t* self, const cef_string_t* code,
                                            const cef_string_t* script_url, int start_line);
    int(CEF_CALLBACK* is_main)(struct _cef_frame_t* self);
    int(CEF_CALLBACK* is_focused)(struct _cef_frame_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_name)(struct _cef_frame_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_identifier)(struct _cef_frame_t* self);
    // Null for the main frame, which ends a walk up the tree. Release each parent obtained on the
    // way.
    struct _cef_frame_t*(CEF_CALLBACK* get_parent)(struct _cef_frame_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_frame_t* self);
    struct _cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_frame_t* self);
    // Works in the renderer process, where scripts run; browser process code should use
    // execute_java_script instead.
    struct _cef_v8_context_t*(CEF_CALLBACK* get_v8_context)(struct _cef_frame_t* self);
    void(CEF_CALLBACK* visit_dom)(struct _cef_frame_t* self, struct _cef_domvisitor_t* visitor);
    struct _cef_urlrequest_t*(CEF_CALLBACK* create_urlrequest)(
        struct _cef_frame_t* self, struct _cef_request_t* request,
        struct _cef_urlrequest_client_t* client);
    // Sending takes over the message and leaves it invalid, so build or copy another one for a
    // second send. A message sent to the browser process arrives in the client's
    // on_process_message_received.
    void(CEF_CALLBACK* send_process_message)(struct _cef_frame_t* self,
                                             cef_process_id_t target_process,
                                             struct _cef_process_message_t* message);
} cef_frame_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_FRAME_CAPI_H_
