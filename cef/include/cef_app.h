// Process entry: the application handler and sub-process dispatch.
#pragma once

#include "cef_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// The process's command line as the program received it.
typedef struct _cef_main_args_t {
    int argc;
    char** argv;
} cef_main_args_t;

// Handlers the browser host fills in later; opaque here.
typedef struct _cef_command_line_t cef_command_line_t;
typedef struct _cef_scheme_registrar_t cef_scheme_registrar_t;
typedef struct _cef_resource_bundle_handler_t cef_resource_bundle_handler_t;
typedef struct _cef_browser_process_handler_t cef_browser_process_handler_t;
typedef struct _cef_render_process_handler_t cef_render_process_handler_t;

typedef struct _cef_app_t {
    cef_base_ref_counted_t base;
    void (*on_before_command_line_processing)(struct _cef_app_t* self,
                                              const cef_string_t* process_type,
                                              cef_command_line_t* command_line);
    void (*on_register_custom_schemes)(struct _cef_app_t* self, cef_scheme_registrar_t* registrar);
    cef_resource_bundle_handler_t* (*get_resource_bundle_handler)(struct _cef_app_t* self);
    cef_browser_process_handler_t* (*get_browser_process_handler)(struct _cef_app_t* self);
    cef_render_process_handler_t* (*get_render_process_handler)(struct _cef_app_t* self);
} cef_app_t;

// Runs a sub-process when the command line carries a "--type=" switch and
// returns its exit code (0 or more); returns -1 for a user launch, which is the
// browser process. Takes over the caller's reference to `application`.
int cef_execute_process(const cef_main_args_t* args, cef_app_t* application,
                        void* windows_sandbox_info);

#ifdef __cplusplus
}
#endif
