// Context menus: the menu model the program edits, the parameters of the
// click that opened the menu, the callback that ends a menu the program runs
// itself, and the client's context-menu handler.
//
// Threading: every slot runs on TID_UI. The model and the parameters are
// valid only during the slot that received them; the run callback may be
// kept and called later from any thread, once (a second call does nothing).
// Ownership: as everywhere in this API, objects passed into a slot carry one
// reference for the slot.
#pragma once

#include "cef_browser.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    MENUITEMTYPE_NONE = 0,
    MENUITEMTYPE_COMMAND,
    MENUITEMTYPE_CHECK,
    MENUITEMTYPE_RADIO,
    MENUITEMTYPE_SEPARATOR,
    MENUITEMTYPE_SUBMENU,
} cef_menu_item_type_t;

// The engine's own commands the program refers to; program commands start
// at MENU_ID_USER_FIRST.
enum {
    MENU_ID_BACK = 100,
    MENU_ID_FORWARD = 101,
    MENU_ID_RELOAD = 102,
    MENU_ID_UNDO = 110,
    MENU_ID_CUT = 112,
    MENU_ID_COPY = 113,
    MENU_ID_PASTE = 114,
    MENU_ID_SELECT_ALL = 116,
    MENU_ID_PRINT = 131,
    MENU_ID_VIEW_SOURCE = 132,
    MENU_ID_USER_FIRST = 26500,
};

// A separator's command id.
enum { MENU_ID_SEPARATOR = -1 };

typedef uint32_t cef_event_flags_t;
enum {
    EVENTFLAG_NONE = 0,
    EVENTFLAG_SHIFT_DOWN = 1 << 1,
    EVENTFLAG_CONTROL_DOWN = 1 << 2,
    EVENTFLAG_ALT_DOWN = 1 << 3,
    EVENTFLAG_COMMAND_DOWN = 1 << 7,
};

typedef struct _cef_point_t {
    int x;
    int y;
} cef_point_t;

typedef struct _cef_size_t {
    int width;
    int height;
} cef_size_t;

// The items of one menu, in display order. Indexes are 0-based; an index or
// command id that is not in the model gives 0, -1, an empty string or
// MENUITEMTYPE_NONE.
typedef struct _cef_menu_model_t {
    cef_base_ref_counted_t base;
    int (*clear)(struct _cef_menu_model_t* self);
    size_t (*get_count)(struct _cef_menu_model_t* self);
    int (*add_separator)(struct _cef_menu_model_t* self);
    int (*add_item)(struct _cef_menu_model_t* self, int command_id, const cef_string_t* label);
    int (*insert_item_at)(struct _cef_menu_model_t* self, size_t index, int command_id,
                          const cef_string_t* label);
    // Removes the first item with `command_id`; 0 when there is none.
    int (*remove)(struct _cef_menu_model_t* self, int command_id);
    int (*remove_at)(struct _cef_menu_model_t* self, size_t index);
    // The index of the first item with `command_id`, or -1.
    int (*get_index_of)(struct _cef_menu_model_t* self, int command_id);
    int (*get_command_id_at)(struct _cef_menu_model_t* self, size_t index);
    cef_string_userfree_t (*get_label_at)(struct _cef_menu_model_t* self, size_t index);
    cef_menu_item_type_t (*get_type_at)(struct _cef_menu_model_t* self, size_t index);
    int (*is_enabled_at)(struct _cef_menu_model_t* self, size_t index);
    int (*set_enabled_at)(struct _cef_menu_model_t* self, size_t index, int enabled);
} cef_menu_model_t;

// What was under the pointer when the menu was asked for (bits).
typedef enum {
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
    CM_TYPEFLAG_MEDIA = 1 << 3,
    CM_TYPEFLAG_SELECTION = 1 << 4,
    CM_TYPEFLAG_EDITABLE = 1 << 5,
} cef_context_menu_type_flags_t;

// Where and on what the user asked for the menu; coordinates are view
// pixels of the browser.
typedef struct _cef_context_menu_params_t {
    cef_base_ref_counted_t base;
    int (*get_xcoord)(struct _cef_context_menu_params_t* self);
    int (*get_ycoord)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t (*get_link_url)(struct _cef_context_menu_params_t* self);
    cef_string_userfree_t (*get_selection_text)(struct _cef_context_menu_params_t* self);
    int (*is_editable)(struct _cef_context_menu_params_t* self);
    cef_context_menu_type_flags_t (*get_type_flags)(struct _cef_context_menu_params_t* self);
} cef_context_menu_params_t;

// Ends a menu the program runs itself: `cont` with the chosen command (the
// engine then reports it through `on_context_menu_command` and runs its own
// commands), or `cancel` for no choice.
typedef struct _cef_run_context_menu_callback_t {
    cef_base_ref_counted_t base;
    void (*cont)(struct _cef_run_context_menu_callback_t* self, int command_id,
                 cef_event_flags_t event_flags);
    void (*cancel)(struct _cef_run_context_menu_callback_t* self);
} cef_run_context_menu_callback_t;

typedef uint32_t cef_quick_menu_edit_state_flags_t;

typedef struct _cef_run_quick_menu_callback_t {
    cef_base_ref_counted_t base;
    void (*cont)(struct _cef_run_quick_menu_callback_t* self, int command_id,
                 cef_event_flags_t event_flags);
    void (*cancel)(struct _cef_run_quick_menu_callback_t* self);
} cef_run_quick_menu_callback_t;

typedef struct _cef_context_menu_handler_t {
    cef_base_ref_counted_t base;
    // Before the menu is shown: the program may edit `model`.
    void (*on_before_context_menu)(struct _cef_context_menu_handler_t* self,
                                   cef_browser_t* browser, cef_frame_t* frame,
                                   cef_context_menu_params_t* params, cef_menu_model_t* model);
    // Return 1 to run the menu yourself and end it through `callback`; 0 lets
    // the engine show its own menu.
    int (*run_context_menu)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                            cef_frame_t* frame, cef_context_menu_params_t* params,
                            cef_menu_model_t* model, cef_run_context_menu_callback_t* callback);
    // A command was chosen; return 1 when the program ran it, 0 lets the
    // engine run its own.
    int (*on_context_menu_command)(struct _cef_context_menu_handler_t* self,
                                   cef_browser_t* browser, cef_frame_t* frame,
                                   cef_context_menu_params_t* params, int command_id,
                                   cef_event_flags_t event_flags);
    void (*on_context_menu_dismissed)(struct _cef_context_menu_handler_t* self,
                                      cef_browser_t* browser, cef_frame_t* frame);
    // The touch selection menu; return 0 for the engine's own.
    int (*run_quick_menu)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                          cef_frame_t* frame, const cef_point_t* location, const cef_size_t* size,
                          cef_quick_menu_edit_state_flags_t edit_state_flags,
                          cef_run_quick_menu_callback_t* callback);
    int (*on_quick_menu_command)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                                 cef_frame_t* frame, int command_id,
                                 cef_event_flags_t event_flags);
    void (*on_quick_menu_dismissed)(struct _cef_context_menu_handler_t* self,
                                    cef_browser_t* browser, cef_frame_t* frame);
} cef_context_menu_handler_t;

#ifdef __cplusplus
}
#endif
