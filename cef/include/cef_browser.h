// Browsers, their hosts and frames, and asynchronous browser creation.
//
// Every browser renders off screen: the program's render handler receives
// its paints. Threading: browser, host and frame slots may be called on any
// thread; those that change the browser take effect on TID_UI, in the order
// they were called. A slot called after the browser closed does nothing and
// returns 0 / NULL.
#pragma once

#include "cef_process_message.h"
#include "cef_values.h"

#ifdef __cplusplus
extern "C" {
#endif

struct _cef_client_t;
struct _cef_browser_host_t;

typedef enum {
    PET_VIEW = 0,
    PET_POPUP,
} cef_paint_element_type_t;

typedef enum {
    KEYEVENT_RAWKEYDOWN = 0,
    KEYEVENT_KEYDOWN,
    KEYEVENT_KEYUP,
    KEYEVENT_CHAR,
} cef_key_event_type_t;

typedef struct _cef_key_event_t {
    size_t size;
    cef_key_event_type_t type;
    uint32_t modifiers;  // cef_event_flags_t
    int windows_key_code;
    int native_key_code;
    int is_system_key;
    char16 character;
    char16 unmodified_character;
    int focus_on_editable_field;
} cef_key_event_t;

typedef enum {
    MBT_LEFT = 0,
    MBT_MIDDLE,
    MBT_RIGHT,
} cef_mouse_button_type_t;

// A pointer position in view coordinates with `cef_event_flags_t` modifiers.
typedef struct _cef_mouse_event_t {
    int x;
    int y;
    uint32_t modifiers;
} cef_mouse_event_t;

struct _cef_v8_context_t;

typedef struct _cef_frame_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_frame_t* self);
    int (*is_main)(struct _cef_frame_t* self);
    cef_string_userfree_t (*get_url)(struct _cef_frame_t* self);
    struct _cef_browser_t* (*get_browser)(struct _cef_frame_t* self);
    void (*load_url)(struct _cef_frame_t* self, const cef_string_t* url);
    // Runs `code` in the frame's page; nothing is returned to the caller.
    void (*execute_java_script)(struct _cef_frame_t* self, const cef_string_t* code,
                                const cef_string_t* script_url, int start_line);
    // Takes the caller's reference to `message`.
    void (*send_process_message)(struct _cef_frame_t* self, cef_process_id_t target_process,
                                 cef_process_message_t* message);
    // TID_RENDERER: the script context of the frame's current page, or NULL
    // before the page has one (and in the browser process).
    struct _cef_v8_context_t* (*get_v8_context)(struct _cef_frame_t* self);
} cef_frame_t;

typedef struct _cef_browser_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_browser_t* self);  // 0 once closed
    struct _cef_browser_host_t* (*get_host)(struct _cef_browser_t* self);
    int (*get_identifier)(struct _cef_browser_t* self);  // 1, 2, ... per process
    int (*is_same)(struct _cef_browser_t* self, struct _cef_browser_t* that);
    cef_frame_t* (*get_main_frame)(struct _cef_browser_t* self);
    // The frame that has keyboard focus, or NULL when none has.
    cef_frame_t* (*get_focused_frame)(struct _cef_browser_t* self);
    void (*go_back)(struct _cef_browser_t* self);
    void (*go_forward)(struct _cef_browser_t* self);
} cef_browser_t;

typedef struct _cef_browser_host_t {
    cef_base_ref_counted_t base;
    cef_browser_t* (*get_browser)(struct _cef_browser_host_t* self);
    // force = 0 lets the page veto through `do_close`; force = 1 does not.
    // The close ends with the life-span handler's `on_before_close`.
    void (*close_browser)(struct _cef_browser_host_t* self, int force);
    void (*set_focus)(struct _cef_browser_host_t* self, int focus);
    struct _cef_client_t* (*get_client)(struct _cef_browser_host_t* self);
    void (*was_hidden)(struct _cef_browser_host_t* self, int hidden);
    // The browser asks the render handler for the new view and screen.
    void (*was_resized)(struct _cef_browser_host_t* self);
    void (*notify_screen_info_changed)(struct _cef_browser_host_t* self);
    void (*invalidate)(struct _cef_browser_host_t* self, cef_paint_element_type_t type);
    void (*send_external_begin_frame)(struct _cef_browser_host_t* self);
    int (*get_windowless_frame_rate)(struct _cef_browser_host_t* self);
    void (*set_windowless_frame_rate)(struct _cef_browser_host_t* self, int frame_rate);
    // A key as if typed into the focused frame (an open `<select>` popup
    // receives it first).
    void (*send_key_event)(struct _cef_browser_host_t* self, const cef_key_event_t* event);
    void (*send_mouse_click_event)(struct _cef_browser_host_t* self,
                                   const cef_mouse_event_t* event, cef_mouse_button_type_t type,
                                   int mouse_up, int click_count);
    void (*send_mouse_move_event)(struct _cef_browser_host_t* self,
                                  const cef_mouse_event_t* event, int mouse_leave);
    void (*send_mouse_wheel_event)(struct _cef_browser_host_t* self,
                                   const cef_mouse_event_t* event, int delta_x, int delta_y);
} cef_browser_host_t;

typedef struct _cef_window_info_t {
    size_t size;
    void* parent_window;  // none for off-screen browsers
    int windowless_rendering_enabled;
    int shared_texture_enabled;
    int external_begin_frame_enabled;
} cef_window_info_t;

typedef struct _cef_browser_settings_t {
    size_t size;
    int windowless_frame_rate;  // 0 = the runtime's default (30)
    uint32_t background_color;  // ARGB; 0 = transparent
} cef_browser_settings_t;

// Opaque: only NULL (the global context) is used.
typedef struct _cef_request_context_t cef_request_context_t;

// Any thread after `cef_initialize`. Starts creating a browser and returns 1
// at once; the client's `on_after_created` reports the browser later on
// TID_UI, and then `url` is loaded. Takes the caller's references to
// `client` and `extra_info` (handed to the renderer's `on_browser_created`).
// Returns 0 (and releases both) when the runtime is not running or
// `window_info` asks for a windowed browser.
int cef_browser_host_create_browser(const cef_window_info_t* window_info,
                                    struct _cef_client_t* client, const cef_string_t* url,
                                    const cef_browser_settings_t* settings,
                                    cef_dictionary_value_t* extra_info,
                                    cef_request_context_t* request_context);

#ifdef __cplusplus
}
#endif
