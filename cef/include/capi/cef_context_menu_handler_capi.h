// Context menus: what was clicked, the callbacks that end a menu the program
// shows itself, and the client's handler.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_CONTEXT_MENU_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_CONTEXT_MENU_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_menu_model_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Ends a menu that the program draws itself. The library waits until cont or cancel is called, so
// each way of closing the menu, losing focus included, has to lead to one of them. Release the
// reference afterwards.
typedef struct _cef_run_context_menu_callback_t {
    cef_base_ref_counted_t base;
    // The command_id is one taken from the menu model, and event_flags holds the modifier keys and
    // buttons down at the time of the choice.
    void(CEF_CALLBACK* cont)(struct _cef_run_context_menu_callback_t* self, int command_id,
                             cef_event_flags_t event_flags);
    void(CEF_CALLBACK* cancel)(struct _cef_run_context_menu_callback_t* self);
} cef_run_context_menu_callback_t;

// Shaped like the context menu callback but a distinct type, since its slots expect their own
// struct as self.
typedef struct _cef_run_quick_menu_callback_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* cont)(struct _cef_run_quick_menu_callback_t* self, int command_id,
                             cef_event_flags_t event_flags);
    void(CEF_CALLBACK* cancel)(struct _cef_run_quick_menu_callback_t* self);
} cef_run_quick_menu_callback_t;

// One menu passes through these slots in order: the model is prepared, the program may show it
// itself, a chosen command is offered, and the dismissal is reported. The quick menu slots follow
// the same course for touch selection, but without a menu model.
typedef struct _cef_context_menu_handler_t {
    cef_base_ref_counted_t base;
    // The model arrives with the default entries and may be edited in place; clearing it means no
    // menu is shown. Neither params nor model may be used after this returns.
    void(CEF_CALLBACK* on_before_context_menu)(struct _cef_context_menu_handler_t* self,
                                               struct _cef_browser_t* browser,
                                               struct _cef_frame_t* frame,
                                               struct _cef_context_menu_params_t* params,
                                               struct _cef_menu_model_t* model);
    // Return 1 to show a menu of one's own and keep the callback until it is answered, at once or
    // later. Return 0 for the default menu, in which case the callback must not be run.
    int(CEF_CALLBACK* run_context_menu)(struct _cef_context_menu_handler_t* self,
                                        struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                        struct _cef_context_menu_params_t* params,
                                        struct _cef_menu_model_t* model,
                                        struct _cef_run_context_menu_callback_t* callback);
    // Returning 0 leaves the command to the default implementation, which knows the built-in ids.
    // Commands added by the program should use ids from MENU_ID_USER_FIRST to MENU_ID_USER_LAST so
    // that they do not collide with those.
    int(CEF_CALLBACK* on_context_menu_command)(struct _cef_context_menu_handler_t* self,
                                               struct _cef_browser_t* browser,
                                               struct _cef_frame_t* frame,
                                               struct _cef_context_menu_params_t* params,
                                               int command_id, cef_event_flags_t event_flags);
    // Comes whether a command was chosen or the menu was cancelled, which makes it the place to
    // drop state kept for the menu.
    void(CEF_CALLBACK* on_context_menu_dismissed)(struct _cef_context_menu_handler_t* self,
                                                  struct _cef_browser_t* browser,
                                                  struct _cef_frame_t* frame);
    // The location and size are plain structs lent for the call, so copy them if the menu is drawn
    // later. The return value works as in run_context_menu.
    int(CEF_CALLBACK* run_quick_menu)(struct _cef_context_menu_handler_t* self,
                                      struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                      const cef_point_t* location, const cef_size_t* size,
                                      cef_quick_menu_edit_state_flags_t edit_state_flags,
                                      struct _cef_run_quick_menu_callback_t* callback);
    int(CEF_CALLBACK* on_quick_menu_command)(struct _cef_context_menu_handler_t* self,
                                             struct _cef_browser_t* browser,
                                             struct _cef_frame_t* frame, int command_id,
                                             cef_event_flags_t event_flags);
    void(CEF_CALLBACK* on_quick_menu_dismissed)(struct _cef_context_menu_handler_t* self,
                                                struct _cef_browser_t* browser,
                                                struct _cef_frame_t* frame);
} cef_context_menu_handler_t;

// Where and on what the user asked for the menu (view pixels).
typedef struct _cef_context_menu_params_t {
    // The object is lent for one handler call. A menu shown later must copy the texts, flags and
    // coordinates it needs before the handler returns.
    cef_base_ref_counted_t base;
    // Relative to the view's top left corner. For a view at screen position (100, 50), a click at
    // (20, 30) belongs at (120, 80) on the screen.
    int(CEF_CALLBACK* get_xcoord)(struct _cef_context_menu_params_t* self);
    int(CEF_CALLBACK* get_ycoord)(struct _cef_context_menu_params_t* self);
    // The result is a set of bits: a selection inside a link sets both the link and selection
    // bits, so test with & rather than ==.
    cef_context_menu_type_flags_t(CEF_CALLBACK* get_type_flags)(
        struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_link_url)(struct _cef_context_menu_params_t* self);
    // This URL has not been validated; it suits a command that copies the link address, while
    // get_link_url suits navigation.
    cef_string_userfree_t(CEF_CALLBACK* get_unfiltered_link_url)(
        struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_source_url)(struct _cef_context_menu_params_t* self);
    int(CEF_CALLBACK* has_image_contents)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_title_text)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_page_url)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_frame_url)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_frame_charset)(struct _cef_context_menu_params_t* self);
    cef_context_menu_media_type_t(CEF_CALLBACK* get_media_type)(
        struct _cef_context_menu_params_t* self);
    cef_context_menu_media_state_flags_t(CEF_CALLBACK* get_media_state_flags)(
        struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_selection_text)(
        struct _cef_context_menu_params_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_misspelled_word)(
        struct _cef_context_menu_params_t* self);
    // Returns 1 and fills the caller's list when there are suggestions for the misspelled word,
    // else 0.
    int(CEF_CALLBACK* get_dictionary_suggestions)(struct _cef_context_menu_params_t* self,
                                                  cef_string_list_t suggestions);
    int(CEF_CALLBACK* is_editable)(struct _cef_context_menu_params_t* self);
} cef_context_menu_params_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_CONTEXT_MENU_HANDLER_CAPI_H_
