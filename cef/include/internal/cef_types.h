// The plain types of the CEF C API: settings records, input events, screen
// description and the enumerations the program and the stand-in use.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_H_

#include <stddef.h>
#include <stdint.h>

#include "include/cef_api_hash.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types_geometry.h"
#include "include/internal/cef_types_linux.h"
#include "include/internal/cef_types_win.h"

#ifdef __cplusplus
extern "C" {
#endif

// Alpha is the top byte, so opaque red is 0xFFFF0000, while 0 is fully transparent black.
typedef uint32_t cef_color_t;  // ARGB

// Higher numbers are more severe, so a threshold can be compared with `>=`; 99 lies above them
// all. VERBOSE and DEBUG share the value 1, so a switch cannot have a case for each.
typedef enum {
    LOGSEVERITY_DEFAULT = 0,
    LOGSEVERITY_VERBOSE = 1,
    LOGSEVERITY_DEBUG = 1,
    LOGSEVERITY_INFO = 2,
    LOGSEVERITY_WARNING = 3,
    LOGSEVERITY_ERROR = 4,
    LOGSEVERITY_FATAL = 5,
    LOGSEVERITY_DISABLE = 99,
} cef_log_severity_t;

// NONE takes bit 0 for itself, which leaves 0 free to mean the default, and the flags start at bit
// 1. Process and thread ids together are 2 | 4 = 6.
typedef enum {
    LOG_ITEMS_DEFAULT = 0,
    LOG_ITEMS_NONE = 1,
    LOG_ITEMS_FLAG_PROCESS_ID = 1 << 1,
    LOG_ITEMS_FLAG_THREAD_ID = 1 << 2,
    LOG_ITEMS_FLAG_TIME_STAMP = 1 << 3,
    LOG_ITEMS_FLAG_TICK_COUNT = 1 << 4,
} cef_log_items_t;

// Not a boolean: STATE_DISABLED is 2 and would pass a plain truth test.
typedef enum {
    STATE_DEFAULT = 0,
    STATE_ENABLED = 1,
    STATE_DISABLED = 2,
} cef_state_t;

// Process-wide settings for `cef_initialize`; `size` is sizeof this record.
typedef struct _cef_settings_t {
    size_t size;
    int no_sandbox;
    // The record is plain C, so no destructor frees its strings: a text copied in with
    // `cef_string_set` stays allocated until `cef_string_clear`.
    cef_string_t browser_subprocess_path;
    cef_string_t framework_dir_path;
    cef_string_t main_bundle_path;
    int multi_threaded_message_loop;
    int external_message_pump;
    int windowless_rendering_enabled;
    int command_line_args_disabled;
    cef_string_t cache_path;
    cef_string_t root_cache_path;
    int persist_session_cookies;
    cef_string_t user_agent;
    cef_string_t user_agent_product;
    cef_string_t locale;
    cef_string_t log_file;
    cef_log_severity_t log_severity;
    cef_log_items_t log_items;
    cef_string_t javascript_flags;
    cef_string_t resources_dir_path;
    cef_string_t locales_dir_path;
    int remote_debugging_port;
    int uncaught_exception_stack_size;
    cef_color_t background_color;
    cef_string_t accept_language_list;
    cef_string_t cookieable_schemes_list;
    int cookieable_schemes_exclude_defaults;
    cef_string_t chrome_policy_id;
    int chrome_app_icon_id;
    int disable_signal_handlers;
} cef_settings_t;

// Settings of one browser; 0 means "the default" for every member.
typedef struct _cef_browser_settings_t {
    size_t size;
    int windowless_frame_rate;
    cef_string_t standard_font_family;
    cef_string_t fixed_font_family;
    cef_string_t serif_font_family;
    cef_string_t sans_serif_font_family;
    cef_string_t cursive_font_family;
    cef_string_t fantasy_font_family;
    int default_font_size;
    int default_fixed_font_size;
    int minimum_font_size;
    int minimum_logical_font_size;
    cef_string_t default_encoding;
    // In these switches a zero does not mean "off"; turning a feature off takes STATE_DISABLED.
    cef_state_t remote_fonts;
    cef_state_t javascript;
    cef_state_t javascript_close_windows;
    cef_state_t javascript_access_clipboard;
    cef_state_t javascript_dom_paste;
    cef_state_t image_loading;
    cef_state_t image_shrink_standalone_to_fit;
    cef_state_t text_area_resize;
    cef_state_t tab_to_links;
    cef_state_t local_storage;
    cef_state_t databases_deprecated;
    cef_state_t webgl;
    // Since 0 stands for the default, transparent black, which is also 0, cannot be told apart
    // from it here.
    cef_color_t background_color;
} cef_browser_settings_t;

// Threads of the browser process (TID_UI, TID_IO) and of a renderer
// (TID_RENDERER) that tasks can be posted to.
typedef enum {
    TID_UI = 0,
    TID_FILE_BACKGROUND = 1,
    TID_FILE_USER_VISIBLE = 2,
    TID_FILE_USER_BLOCKING = 3,
    TID_PROCESS_LAUNCHER = 4,
    TID_IO = 5,
    TID_RENDERER = 6,
    // The ids run from 0 to 6 without gaps, so this count can size an array indexed by thread id.
    TID_NUM_VALUES = 7,
} cef_thread_id_t;

// A type of 0 is VTYPE_INVALID, not VTYPE_NULL: null is a value an entry can really hold, such as
// the entries `set_size` adds to a list.
typedef enum {
    VTYPE_INVALID = 0,
    VTYPE_NULL = 1,
    VTYPE_BOOL = 2,
    VTYPE_INT = 3,
    VTYPE_DOUBLE = 4,
    VTYPE_STRING = 5,
    VTYPE_BINARY = 6,
    VTYPE_DICTIONARY = 7,
    VTYPE_LIST = 8,
    VTYPE_NUM_VALUES = 9,
} cef_value_type_t;

// The role of a process, not the number the operating system gives it.
typedef enum {
    PID_BROWSER = 0,
    PID_RENDERER = 1,
} cef_process_id_t;

// Network error codes (negative); only those this program meets are named.
typedef enum {
    // Success is 0 and failures lie below it, so `code < 0` catches failures that have no name
    // here; a switch over the names needs a default case.
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
    ERR_FILE_NOT_FOUND = -6,
    ERR_TIMED_OUT = -7,
    ERR_CONNECTION_RESET = -101,
    ERR_CONNECTION_REFUSED = -102,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_ADDRESS_UNREACHABLE = -109,
    ERR_INVALID_URL = -300,
    ERR_UNKNOWN_URL_SCHEME = -302,
} cef_errorcode_t;

// View and popup are painted separately: a popup, such as an open select list, has its own size
// and is laid over the view.
typedef enum {
    PET_VIEW = 0,
    PET_POPUP = 1,
} cef_paint_element_type_t;

typedef enum {
    // A zeroed cursor type is the ordinary arrow; hiding the pointer is CT_NONE, 37.
    CT_POINTER = 0,
    CT_CROSS = 1,
    CT_HAND = 2,
    CT_IBEAM = 3,
    CT_WAIT = 4,
    CT_HELP = 5,
    CT_EASTRESIZE = 6,
    CT_NORTHRESIZE = 7,
    CT_NORTHEASTRESIZE = 8,
    CT_NORTHWESTRESIZE = 9,
    CT_SOUTHRESIZE = 10,
    CT_SOUTHEASTRESIZE = 11,
    CT_SOUTHWESTRESIZE = 12,
    CT_WESTRESIZE = 13,
    CT_NORTHSOUTHRESIZE = 14,
    CT_EASTWESTRESIZE = 15,
    CT_NORTHEASTSOUTHWESTRESIZE = 16,
    CT_NORTHWESTSOUTHEASTRESIZE = 17,
    CT_COLUMNRESIZE = 18,
    CT_ROWRESIZE = 19,
    CT_MIDDLEPANNING = 20,
    CT_EASTPANNING = 21,
    CT_NORTHPANNING = 22,
    CT_NORTHEASTPANNING = 23,
    CT_NORTHWESTPANNING = 24,
    CT_SOUTHPANNING = 25,
    CT_SOUTHEASTPANNING = 26,
    CT_SOUTHWESTPANNING = 27,
    CT_WESTPANNING = 28,
    CT_MOVE = 29,
    CT_VERTICALTEXT = 30,
    CT_CELL = 31,
    CT_CONTEXTMENU = 32,
    CT_ALIAS = 33,
    CT_PROGRESS = 34,
    CT_NODROP = 35,
    CT_COPY = 36,
    CT_NONE = 37,
    CT_NOTALLOWED = 38,
    CT_ZOOMIN = 39,
    CT_ZOOMOUT = 40,
    CT_GRAB = 41,
    CT_GRABBING = 42,
    CT_MIDDLE_PANNING_VERTICAL = 43,
    CT_MIDDLE_PANNING_HORIZONTAL = 44,
    // The shape comes from an image supplied with the cursor, so a table from type to system
    // cursor cannot answer this one.
    CT_CUSTOM = 45,
    CT_DND_NONE = 46,
    CT_DND_MOVE = 47,
    CT_DND_COPY = 48,
    CT_DND_LINK = 49,
    CT_NUM_VALUES = 50,
} cef_cursor_type_t;

// Tells where the target of a link or script should appear: 1 loads it in place, while 3 to 6 ask
// for a new tab, popup or window.
typedef enum {
    CEF_WOD_UNKNOWN = 0,
    CEF_WOD_CURRENT_TAB = 1,
    CEF_WOD_SINGLETON_TAB = 2,
    CEF_WOD_NEW_FOREGROUND_TAB = 3,
    CEF_WOD_NEW_BACKGROUND_TAB = 4,
    CEF_WOD_NEW_POPUP = 5,
    CEF_WOD_NEW_WINDOW = 6,
    CEF_WOD_SAVE_TO_DISK = 7,
    CEF_WOD_OFF_THE_RECORD = 8,
    CEF_WOD_IGNORE_ACTION = 9,
    CEF_WOD_SWITCH_TO_TAB = 10,
    CEF_WOD_NEW_PICTURE_IN_PICTURE = 11,
    CEF_WOD_NEW_SPLIT_VIEW = 12,
    CEF_WOD_NUM_VALUES = 13,
} cef_window_open_disposition_t;

// How a navigation came about: a source in the low byte and qualifier flags.
typedef enum {
    TT_LINK = 0,
    TT_EXPLICIT = 1,
    TT_AUTO_BOOKMARK = 2,
    TT_AUTO_SUBFRAME = 3,
    TT_MANUAL_SUBFRAME = 4,
    TT_GENERATED = 5,
    TT_AUTO_TOPLEVEL = 6,
    TT_FORM_SUBMIT = 7,
    TT_RELOAD = 8,
    TT_KEYWORD = 9,
    TT_KEYWORD_GENERATED = 10,
    // Counts the sources 0 to 10 only; the flags below are not part of it.
    TT_NUM_VALUES = 11,
    // Mask before comparing with a source: 0x10000001 & 0xFF is 1, TT_EXPLICIT, though the whole
    // value differs from it because TT_CHAIN_START_FLAG is set.
    TT_SOURCE_MASK = 255,
    TT_BLOCKED_FLAG = 0x800000,
    TT_FORWARD_BACK_FLAG = 0x1000000,
    TT_DIRECT_LOAD_FLAG = 0x2000000,
    TT_HOME_PAGE_FLAG = 0x4000000,
    TT_FROM_API_FLAG = 0x8000000,
    TT_CHAIN_START_FLAG = 0x10000000,
    TT_CHAIN_END_FLAG = 0x20000000,
    TT_CLIENT_REDIRECT_FLAG = 0x40000000,
    // This is bit 31, the sign bit once the value sits in a 32-bit int, so test it with `!= 0` and
    // not with `> 0`.
    TT_SERVER_REDIRECT_FLAG = 0x80000000,
    // Both redirect flags together (0x40000000 | 0x80000000), so a nonzero result means a redirect
    // of either kind.
    TT_IS_REDIRECT_MASK = 0xC0000000,
    TT_QUALIFIER_MASK = 0xFFFFFF00,
} cef_transition_type_t;

// Command ids of the engine's own menu entries; the program's own commands
// lie between MENU_ID_USER_FIRST and MENU_ID_USER_LAST.
typedef enum {
    MENU_ID_BACK = 100,
    MENU_ID_FORWARD = 101,
    MENU_ID_RELOAD = 102,
    MENU_ID_RELOAD_NOCACHE = 103,
    MENU_ID_STOPLOAD = 104,
    MENU_ID_UNDO = 110,
    MENU_ID_REDO = 111,
    MENU_ID_CUT = 112,
    MENU_ID_COPY = 113,
    MENU_ID_PASTE = 114,
    MENU_ID_PASTE_MATCH_STYLE = 115,
    MENU_ID_DELETE = 116,
    MENU_ID_SELECT_ALL = 117,
    MENU_ID_FIND = 130,
    MENU_ID_PRINT = 131,
    MENU_ID_VIEW_SOURCE = 132,
    // With both ends included the range holds 28500 - 26500 + 1 = 2001 ids, well clear of the
    // engine's own, which start at 100.
    MENU_ID_USER_FIRST = 26500,
    MENU_ID_USER_LAST = 28500,
} cef_menu_id_t;

typedef enum {
    MENUITEMTYPE_NONE = 0,
    MENUITEMTYPE_COMMAND = 1,
    MENUITEMTYPE_CHECK = 2,
    MENUITEMTYPE_RADIO = 3,
    MENUITEMTYPE_SEPARATOR = 4,
    MENUITEMTYPE_SUBMENU = 5,
} cef_menu_item_type_t;

// Bits for the `modifiers` of key and mouse events. Ctrl and Shift with the left button held are 4
// | 2 | 16 = 22. Caps Lock and Num Lock are in here too, so test single bits: an equality test for
// Ctrl fails while a lock is on.
typedef enum {
    EVENTFLAG_NONE = 0,
    EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
    EVENTFLAG_SHIFT_DOWN = 1 << 1,
    EVENTFLAG_CONTROL_DOWN = 1 << 2,
    EVENTFLAG_ALT_DOWN = 1 << 3,
    EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
    EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
    EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
    EVENTFLAG_COMMAND_DOWN = 1 << 7,
    EVENTFLAG_NUM_LOCK_ON = 1 << 8,
    EVENTFLAG_IS_KEY_PAD = 1 << 9,
    // The side of the keyboard a key is on, such as left or right Shift; the mouse buttons have
    // their own bits above.
    EVENTFLAG_IS_LEFT = 1 << 10,
    EVENTFLAG_IS_RIGHT = 1 << 11,
    EVENTFLAG_ALTGR_DOWN = 1 << 12,
    EVENTFLAG_IS_REPEAT = 1 << 13,
    EVENTFLAG_PRECISION_SCROLLING_DELTA = 1 << 14,
    EVENTFLAG_SCROLL_BY_PAGE = 1 << 15,
} cef_event_flags_t;

// Several bits can describe one click: a selection on a page is 1 | 16 = 17.
typedef enum {
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
    CM_TYPEFLAG_MEDIA = 1 << 3,
    CM_TYPEFLAG_SELECTION = 1 << 4,
    CM_TYPEFLAG_EDITABLE = 1 << 5,
} cef_context_menu_type_flags_t;

typedef enum {
    QM_EDITFLAG_NONE = 0,
    QM_EDITFLAG_CAN_ELLIPSIS = 1 << 0,
    QM_EDITFLAG_CAN_CUT = 1 << 1,
    QM_EDITFLAG_CAN_COPY = 1 << 2,
    QM_EDITFLAG_CAN_PASTE = 1 << 3,
} cef_quick_menu_edit_state_flags_t;

// Only 1 means success. UR_IO_PENDING is no final outcome, so nonzero must not be read as finished
// or as successful.
typedef enum {
    UR_UNKNOWN = 0,
    UR_SUCCESS = 1,
    UR_IO_PENDING = 2,
    UR_CANCELED = 3,
    UR_FAILED = 4,
    UR_NUM_VALUES = 5,
} cef_urlrequest_status_t;

// Each flag takes something away: 0 is an ordinary property that scripts can write, list and
// delete, and READONLY | DONTDELETE = 5 fixes it in place.
typedef enum {
    V8_PROPERTY_ATTRIBUTE_NONE = 0,
    V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
    V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
    V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
} cef_v8_propertyattribute_t;

// Numbers, not bits. The matching held-button flag is 1 << (4 + button): for MBT_RIGHT that is 1
// << 6 = 64, EVENTFLAG_RIGHT_MOUSE_BUTTON.
typedef enum {
    MBT_LEFT = 0,
    MBT_MIDDLE = 1,
    MBT_RIGHT = 2,
} cef_mouse_button_type_t;

// Typing a letter takes more than one event: a key-down, then KEYEVENT_CHAR, which carries the
// text, then KEYEVENT_KEYUP. Without the CHAR event an input field receives no letter.
typedef enum {
    KEYEVENT_RAWKEYDOWN = 0,
    KEYEVENT_KEYDOWN = 1,
    KEYEVENT_KEYUP = 2,
    KEYEVENT_CHAR = 3,
} cef_key_event_type_t;

// Flags to be combined: STANDARD, SECURE, CORS_ENABLED and FETCH_ENABLED give 1 + 8 + 16 + 64 =
// 89.
typedef enum {
    CEF_SCHEME_OPTION_NONE = 0,
    CEF_SCHEME_OPTION_STANDARD = 1 << 0,
    CEF_SCHEME_OPTION_LOCAL = 1 << 1,
    CEF_SCHEME_OPTION_DISPLAY_ISOLATED = 1 << 2,
    CEF_SCHEME_OPTION_SECURE = 1 << 3,
    CEF_SCHEME_OPTION_CORS_ENABLED = 1 << 4,
    CEF_SCHEME_OPTION_CSP_BYPASSING = 1 << 5,
    CEF_SCHEME_OPTION_FETCH_ENABLED = 1 << 6,
} cef_scheme_options_t;

// Types that appear only in slots this program leaves alone.
typedef enum {
    FILE_DIALOG_OPEN = 0,
    FILE_DIALOG_OPEN_MULTIPLE = 1,
    FILE_DIALOG_OPEN_FOLDER = 2,
    FILE_DIALOG_SAVE = 3,
    FILE_DIALOG_NUM_VALUES = 4,
} cef_file_dialog_mode_t;

typedef enum {
    CEF_ZOOM_COMMAND_OUT = 0,
    CEF_ZOOM_COMMAND_RESET = 1,
    CEF_ZOOM_COMMAND_IN = 2,
} cef_zoom_command_t;

typedef enum {
    CEF_PREFERENCES_TYPE_GLOBAL = 0,
    CEF_PREFERENCES_TYPE_REQUEST_CONTEXT = 1,
    CEF_PREFERENCES_TYPE_NUM_VALUES = 2,
} cef_preferences_type_t;

typedef enum {
    CM_MEDIATYPE_NONE = 0,
    CM_MEDIATYPE_IMAGE = 1,
    CM_MEDIATYPE_VIDEO = 2,
    CM_MEDIATYPE_AUDIO = 3,
    CM_MEDIATYPE_CANVAS = 4,
    CM_MEDIATYPE_FILE = 5,
    CM_MEDIATYPE_PLUGIN = 6,
    CM_MEDIATYPE_NUM_VALUES = 7,
} cef_context_menu_media_type_t;

// The CAN_ bits tell what the element allows, the others how it is now: paused media that can be
// saved is 2 | 16 = 18.
typedef enum {
    CM_MEDIAFLAG_NONE = 0,
    CM_MEDIAFLAG_IN_ERROR = 1 << 0,
    CM_MEDIAFLAG_PAUSED = 1 << 1,
    CM_MEDIAFLAG_MUTED = 1 << 2,
    CM_MEDIAFLAG_LOOP = 1 << 3,
    CM_MEDIAFLAG_CAN_SAVE = 1 << 4,
    CM_MEDIAFLAG_HAS_AUDIO = 1 << 5,
    CM_MEDIAFLAG_CAN_TOGGLE_CONTROLS = 1 << 6,
    CM_MEDIAFLAG_CONTROLS = 1 << 7,
    CM_MEDIAFLAG_CAN_PRINT = 1 << 8,
    CM_MEDIAFLAG_CAN_ROTATE = 1 << 9,
    CM_MEDIAFLAG_CAN_PICTURE_IN_PICTURE = 1 << 10,
    CM_MEDIAFLAG_PICTURE_IN_PICTURE = 1 << 11,
    CM_MEDIAFLAG_CAN_LOOP = 1 << 12,
} cef_context_menu_media_state_flags_t;

typedef enum {
    DRAG_OPERATION_NONE = 0,
    DRAG_OPERATION_COPY = 1,
    DRAG_OPERATION_LINK = 2,
    DRAG_OPERATION_GENERIC = 4,
    DRAG_OPERATION_PRIVATE = 8,
    DRAG_OPERATION_MOVE = 16,
    DRAG_OPERATION_DELETE = 32,
    // Sets all 32 bits, including those without a name above, so test an operation with `&`; copy
    // and move alone are 1 | 16 = 17.
    DRAG_OPERATION_EVERY = 0xFFFFFFFF,
} cef_drag_operations_mask_t;

typedef enum {
    CEF_HORIZONTAL_ALIGNMENT_LEFT = 0,
    CEF_HORIZONTAL_ALIGNMENT_CENTER = 1,
    CEF_HORIZONTAL_ALIGNMENT_RIGHT = 2,
} cef_horizontal_alignment_t;

typedef struct _cef_key_event_t {
    size_t size;
    cef_key_event_type_t type;
    uint32_t modifiers;
    // A Windows virtual-key code on Linux as well, such as 0x41 for the A key; the platform's own
    // code goes into `native_key_code`.
    int windows_key_code;
    int native_key_code;
    int is_system_key;
    // Holds one UTF-16 unit, so a character above U+FFFF does not fit: U+1F600 takes the two units
    // D83D and DE00.
    char16_t character;
    char16_t unmodified_character;
    int focus_on_editable_field;
} cef_key_event_t;

// What a page asked of the window it opens (position, size, kind).
typedef struct _cef_popup_features_t {
    size_t size;
} cef_popup_features_t;

// A pointer position in view pixels with `cef_event_flags_t` modifiers.
typedef struct _cef_mouse_event_t {
    int x;
    int y;
    uint32_t modifiers;
} cef_mouse_event_t;

typedef struct _cef_screen_info_t {
    size_t size;
    // Physical pixels per view pixel: at 1.5 a view of 800 x 600 is painted as 1200 x 900.
    float device_scale_factor;
    int depth;
    int depth_per_component;
    int is_monochrome;
    cef_rect_t rect;
    // The part of `rect` left for windows: a 40-pixel taskbar on a 1920 x 1080 screen leaves 1920
    // x 1040.
    cef_rect_t available_rect;
} cef_screen_info_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_TYPES_H_
