// Process entry and the runtime's life: the application handler, the
// browser- and render-process handlers, `cef_initialize` / `cef_shutdown`.
//
// Threading: `cef_execute_process`, `cef_initialize` and `cef_shutdown` run
// on the program's main thread. `cef_initialize` starts the runtime's threads
// (TID_UI, TID_IO, TID_RENDERER) and returns; the program's main thread keeps
// running its own loop. Browser-process handler slots run on TID_UI, except
// `on_before_command_line_processing` and `on_register_custom_schemes`, which
// run inside `cef_initialize` once per process (browser, then renderer).
// Render-process handler slots run on TID_RENDERER.
#pragma once

#include "cef_browser.h"
#include "cef_command_line.h"
#include "cef_scheme.h"
#include "cef_v8.h"

#ifdef __cplusplus
extern "C" {
#endif

// The process's command line as the program received it.
typedef struct _cef_main_args_t {
    int argc;
    char** argv;
} cef_main_args_t;

typedef struct _cef_resource_bundle_handler_t cef_resource_bundle_handler_t;
typedef struct _cef_preference_registrar_t cef_preference_registrar_t;
typedef struct _cef_request_context_handler_t cef_request_context_handler_t;
// Script errors and stacks; this API never reports them.
typedef struct _cef_v8_exception_t cef_v8_exception_t;
typedef struct _cef_v8_stack_trace_t cef_v8_stack_trace_t;
typedef struct _cef_domnode_t cef_domnode_t;

typedef struct _cef_browser_process_handler_t {
    cef_base_ref_counted_t base;
    void (*on_register_custom_preferences)(struct _cef_browser_process_handler_t* self, int type,
                                           cef_preference_registrar_t* registrar);
    void (*on_context_initialized)(struct _cef_browser_process_handler_t* self);
    void (*on_before_child_process_launch)(struct _cef_browser_process_handler_t* self,
                                           cef_command_line_t* command_line);
    int (*on_already_running_app_relaunch)(struct _cef_browser_process_handler_t* self,
                                           cef_command_line_t* command_line,
                                           const cef_string_t* current_directory);
    // With `external_message_pump`: the program should do message-loop work
    // after `delay_ms`.
    void (*on_schedule_message_pump_work)(struct _cef_browser_process_handler_t* self,
                                          int64_t delay_ms);
    struct _cef_client_t* (*get_default_client)(struct _cef_browser_process_handler_t* self);
    cef_request_context_handler_t* (*get_default_request_context_handler)(
        struct _cef_browser_process_handler_t* self);
} cef_browser_process_handler_t;

typedef struct _cef_render_process_handler_t {
    cef_base_ref_counted_t base;
    void (*on_web_kit_initialized)(struct _cef_render_process_handler_t* self);
    // `extra_info` is the dictionary given to `cef_browser_host_create_browser`
    // (a read-only copy), or NULL.
    void (*on_browser_created)(struct _cef_render_process_handler_t* self, cef_browser_t* browser,
                               cef_dictionary_value_t* extra_info);
    void (*on_browser_destroyed)(struct _cef_render_process_handler_t* self,
                                 cef_browser_t* browser);
    void* (*get_load_handler)(struct _cef_render_process_handler_t* self);
    void (*on_context_created)(struct _cef_render_process_handler_t* self, cef_browser_t* browser,
                               cef_frame_t* frame, cef_v8_context_t* context);
    void (*on_context_released)(struct _cef_render_process_handler_t* self,
                                cef_browser_t* browser, cef_frame_t* frame,
                                cef_v8_context_t* context);
    void (*on_uncaught_exception)(struct _cef_render_process_handler_t* self,
                                  cef_browser_t* browser, cef_frame_t* frame,
                                  cef_v8_context_t* context, cef_v8_exception_t* exception,
                                  cef_v8_stack_trace_t* stack_trace);
    void (*on_focused_node_changed)(struct _cef_render_process_handler_t* self,
                                    cef_browser_t* browser, cef_frame_t* frame,
                                    cef_domnode_t* node);
    int (*on_process_message_received)(struct _cef_render_process_handler_t* self,
                                       cef_browser_t* browser, cef_frame_t* frame,
                                       cef_process_id_t source_process,
                                       cef_process_message_t* message);
} cef_render_process_handler_t;

typedef struct _cef_app_t {
    cef_base_ref_counted_t base;
    // `process_type` is empty for the browser process, "renderer" and so on
    // for sub-processes.
    void (*on_before_command_line_processing)(struct _cef_app_t* self,
                                              const cef_string_t* process_type,
                                              cef_command_line_t* command_line);
    void (*on_register_custom_schemes)(struct _cef_app_t* self, cef_scheme_registrar_t* registrar);
    cef_resource_bundle_handler_t* (*get_resource_bundle_handler)(struct _cef_app_t* self);
    cef_browser_process_handler_t* (*get_browser_process_handler)(struct _cef_app_t* self);
    cef_render_process_handler_t* (*get_render_process_handler)(struct _cef_app_t* self);
} cef_app_t;

typedef struct _cef_settings_t {
    size_t size;  // sizeof(cef_settings_t); anything else fails `cef_initialize`
    int no_sandbox;
    cef_string_t browser_subprocess_path;
    cef_string_t framework_dir_path;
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
    int log_items;
    cef_string_t javascript_flags;
    cef_string_t resources_dir_path;
    cef_string_t locales_dir_path;
    int remote_debugging_port;
    int uncaught_exception_stack_size;
    uint32_t background_color;
    cef_string_t accept_language_list;
    cef_string_t cookieable_schemes_list;
    int cookieable_schemes_exclude_defaults;
    cef_string_t chrome_policy_id;
    int chrome_app_icon_id;
    int runtime_style_flag;  // embedders of this API version set 1
} cef_settings_t;

// Runs a sub-process when the command line carries a "--type=" switch and
// returns its exit code (0 or more); returns -1 for a user launch, which is the
// browser process. Takes over the caller's reference to `application`.
int cef_execute_process(const cef_main_args_t* args, cef_app_t* application,
                        void* windows_sandbox_info);

// Main thread, once. Asks `application` for the command lines and schemes of
// the browser process and of the renderer, starts the runtime's threads and
// queues `on_context_initialized` on TID_UI. Takes the caller's reference to
// `application`. Returns 1 on success, 0 on failure (wrong settings size, a
// second call, a windowed message loop, or an engine failure).
int cef_initialize(const cef_main_args_t* args, const cef_settings_t* settings,
                   cef_app_t* application, void* windows_sandbox_info);

// Main thread, after every browser has closed. Stops the runtime's threads;
// tasks still queued never run and are released.
void cef_shutdown(void);

#ifdef __cplusplus
}
#endif
