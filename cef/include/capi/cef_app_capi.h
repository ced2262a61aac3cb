// The application object and the process entry points. `cef_execute_process`
// runs a sub-process and tells the browser process apart (-1);
// `cef_initialize` starts the browser process's runtime with its settings;
// `cef_shutdown` ends it once every browser has closed.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_APP_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_APP_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_process_handler_capi.h"
#include "include/capi/cef_command_line_capi.h"
#include "include/capi/cef_render_process_handler_capi.h"
#include "include/capi/cef_resource_bundle_handler_capi.h"
#include "include/capi/cef_scheme_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// What the program hands to every process: switches, custom schemes and the
// process-level handlers.
typedef struct _cef_app_t {
    cef_base_ref_counted_t base;
    void(CEF_CALLBACK* on_before_command_line_processing)(struct _cef_app_t* self,
                                                          const cef_string_t* process_type,
                                                          struct _cef_command_line_t* command_line);
    void(CEF_CALLBACK* on_register_custom_schemes)(struct _cef_app_t* self,
                                                   struct _cef_scheme_registrar_t* registrar);
    struct _cef_resource_bundle_handler_t*(CEF_CALLBACK* get_resource_bundle_handler)(
        struct _cef_app_t* self);
    struct _cef_browser_process_handler_t*(CEF_CALLBACK* get_browser_process_handler)(
        struct _cef_app_t* self);
    struct _cef_render_process_handler_t*(CEF_CALLBACK* get_render_process_handler)(
        struct _cef_app_t* self);
} cef_app_t;

CEF_EXPORT int cef_execute_process(const cef_main_args_t* args, cef_app_t* application,
                                   void* windows_sandbox_info);

CEF_EXPORT int cef_initialize(const cef_main_args_t* args, const struct _cef_settings_t* settings,
                              cef_app_t* application, void* windows_sandbox_info);

CEF_EXPORT void cef_shutdown(void);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_APP_CAPI_H_
