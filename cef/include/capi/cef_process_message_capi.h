// A named message with an argument list, sent between browser and renderer.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_PROCESS_MESSAGE_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_PROCESS_MESSAGE_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_values_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Carries a name and a list of arguments from one process to the other. The name is given at
// creation and has no setter here; the sender fills the list from get_argument_list before
// sending, and the receiver reads it back by position.
typedef struct _cef_process_message_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_process_message_t* self);
    int(CEF_CALLBACK* is_read_only)(struct _cef_process_message_t* self);
    // Gives a separate, writable message, useful when the original is read-only.
    struct _cef_process_message_t*(CEF_CALLBACK* copy)(struct _cef_process_message_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_name)(struct _cef_process_message_t* self);
    struct _cef_list_value_t*(CEF_CALLBACK* get_argument_list)(struct _cef_process_message_t* self);
} cef_process_message_t;

CEF_EXPORT cef_process_message_t* cef_process_message_create(const cef_string_t* name);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_PROCESS_MESSAGE_CAPI_H_
