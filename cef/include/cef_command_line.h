// A process's command line as handed to `on_before_command_line_processing`.
//
// Threading: one thread at a time. Ownership: the handler receives one
// reference and releases it. A NULL name or value string is accepted and
// treated as empty.
#pragma once

#include "cef_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_command_line_t {
    cef_base_ref_counted_t base;
    int (*is_valid)(struct _cef_command_line_t* self);
    int (*has_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
    cef_string_userfree_t (*get_switch_value)(struct _cef_command_line_t* self,
                                              const cef_string_t* name);
    void (*append_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
    void (*append_switch_with_value)(struct _cef_command_line_t* self,
                                     const cef_string_t* name, const cef_string_t* value);
} cef_command_line_t;

#ifdef __cplusplus
}
#endif
