// A process's command line: switches are read and appended here.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_COMMAND_LINE_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_COMMAND_LINE_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// The library implements this object and passes it to callbacks such as the one that runs before a
// child process starts. The caller supplies the lists and maps to be filled, and owns the strings
// that come back.
typedef struct _cef_command_line_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_command_line_t* self);
    // When this is 1 the setters cannot change the object; use copy to get a writable one.
    int(CEF_CALLBACK* is_read_only)(struct _cef_command_line_t* self);
    struct _cef_command_line_t*(CEF_CALLBACK* copy)(struct _cef_command_line_t* self);
    void(CEF_CALLBACK* init_from_argv)(struct _cef_command_line_t* self, int argc,
                                       const char* const* argv);
    void(CEF_CALLBACK* init_from_string)(struct _cef_command_line_t* self,
                                         const cef_string_t* command_line);
    void(CEF_CALLBACK* reset)(struct _cef_command_line_t* self);
    // The caller allocates the list beforehand and frees it afterwards.
    void(CEF_CALLBACK* get_argv)(struct _cef_command_line_t* self, cef_string_list_t argv);
    // The result may be null when empty; otherwise free it with cef_string_userfree_free.
    cef_string_userfree_t(CEF_CALLBACK* get_command_line_string)(struct _cef_command_line_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_program)(struct _cef_command_line_t* self);
    void(CEF_CALLBACK* set_program)(struct _cef_command_line_t* self, const cef_string_t* program);
    int(CEF_CALLBACK* has_switches)(struct _cef_command_line_t* self);
    int(CEF_CALLBACK* has_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
    // A switch without a value and an absent switch both give an empty result; has_switch tells
    // them apart.
    cef_string_userfree_t(CEF_CALLBACK* get_switch_value)(struct _cef_command_line_t* self,
                                                          const cef_string_t* name);
    void(CEF_CALLBACK* get_switches)(struct _cef_command_line_t* self, cef_string_map_t switches);
    // Give the name without dashes: appending `foo` yields `--foo`.
    void(CEF_CALLBACK* append_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
    // Name `foo` with value `bar` yields `--foo=bar`.
    void(CEF_CALLBACK* append_switch_with_value)(struct _cef_command_line_t* self,
                                                 const cef_string_t* name,
                                                 const cef_string_t* value);
} cef_command_line_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_COMMAND_LINE_CAPI_H_
