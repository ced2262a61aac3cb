// Process messages: a name and an argument list sent between the browser
// process and a renderer (`cef_frame_t::send_process_message`).
//
// Threading: build on any thread; delivered on TID_UI (browser side) or
// TID_RENDERER (renderer side). Ownership: `send_process_message` takes the
// caller's reference; the receiver gets its own reference.
#pragma once

#include "cef_values.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    PID_BROWSER = 0,
    PID_RENDERER,
} cef_process_id_t;

typedef struct _cef_process_message_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_process_message_t* self);
    struct _cef_process_message_t* (*copy)(struct _cef_process_message_t* self);
    cef_string_userfree_t (*get_name)(struct _cef_process_message_t* self);
    // The message's own list (a new reference); changes are part of the message.
    cef_list_value_t* (*get_argument_list)(struct _cef_process_message_t* self);
} cef_process_message_t;

// Any thread. A message with an empty argument list; NULL for a NULL name.
cef_process_message_t* cef_process_message_create(const cef_string_t* name);

#ifdef __cplusplus
}
#endif
