/*
 * Supplies CEF's process callbacks by filling C structs with captureless lambdas; those that need
 * their C++ object recover it from the struct pointer through `of`. App creates its browser- and
 * render-process handlers once and gives CEF a new reference at each request. The `app` scheme
 * takes two steps: its options are registered while a process starts up, and the factory that
 * answers its requests follows once the browser context is initialized. The records App creates
 * are shared with the render handler and with callers of `browser_records`.
 */
#include "crv_cef/app.h"

#include "cef/cpp/cef_cpp.h"
#include "crv_cef/render/render_handler.h"
#include "crv_cef/resource/scheme_handler.h"
#include "crv_cef/settings.h"
#include "crv_cef/switches.h"
#include "logging/logging.h"
#include "platform_abi/platform.h"

namespace crv::cef {

namespace {

using cef_cpp::Ref;

constexpr int kAppSchemeOptions = CEF_SCHEME_OPTION_STANDARD | CEF_SCHEME_OPTION_LOCAL |
                                  CEF_SCHEME_OPTION_CORS_ENABLED |
                                  CEF_SCHEME_OPTION_FETCH_ENABLED;

class BrowserProcessHandler : public cef_cpp::RefCounted<cef_browser_process_handler_t> {
public:
    BrowserProcessHandler() {
        api.on_context_initialized = [](cef_browser_process_handler_t*) CEF_CALLBACK {
            CRV_INFO("CEF", "CEF context initialized");
            cef_register_scheme_handler_factory(cef_cpp::String("app").get(),
                                                cef_cpp::String("").get(),
                                                make_scheme_handler_factory());
        };
        api.on_before_child_process_launch = [](cef_browser_process_handler_t*,
                                                cef_command_line_t* command_line) CEF_CALLBACK {
            // CEF hands each reference-counted argument over with a reference, so even a callback
            // that ignores the command line must release it.
            cef_cpp::release(command_line);
        };
        api.on_already_running_app_relaunch = [](cef_browser_process_handler_t*,
                                                 cef_command_line_t* command_line,
                                                 const cef_string_t*) CEF_CALLBACK {
            // Single instance is the platform's job.
            cef_cpp::release(command_line);
            return 0;
        };
        // CEF may call this from any thread. The delay is in milliseconds, and zero or less asks
        // for work as soon as possible.
        api.on_schedule_message_pump_work = [](cef_browser_process_handler_t*,
                                               int64_t delay) CEF_CALLBACK {
            // A platform may have no pump driver; the request is then dropped.
            if (const platform_abi::MessagePumpDriver* pump =
                    platform_abi::get().message_pump_driver()) {
                pump->schedule_work(delay);
            }
        };
    }
};

class App : public cef_cpp::RefCounted<cef_app_t> {
public:
    App()
        : m_records(std::make_shared<BrowserRecords>()),
          m_browser(Ref<cef_browser_process_handler_t>::adopt(
              &cef_cpp::make<BrowserProcessHandler>()->api)),
          m_render(Ref<cef_render_process_handler_t>::adopt(
              make_render_process_handler(m_records))) {
        api.on_before_command_line_processing = [](cef_app_t*, const cef_string_t* process_type,
                                                   cef_command_line_t* command_line) CEF_CALLBACK {
            // Releases the reference CEF passed when the callback ends, after the switches have
            // been applied through the raw pointer.
            const auto owned = Ref<cef_command_line_t>::adopt(command_line);
            apply_switches(process_type, command_line);
        };
        api.on_register_custom_schemes = [](cef_app_t*,
                                            cef_scheme_registrar_t* registrar) CEF_CALLBACK {
            // The registrar is not reference-counted: it belongs to CEF and is valid only during
            // this callback, so nothing is released here.
            registrar->add_custom_scheme(registrar, cef_cpp::String("app").get(),
                                         kAppSchemeOptions);
        };
        api.get_resource_bundle_handler =
            [](cef_app_t*) CEF_CALLBACK -> cef_resource_bundle_handler_t* { return nullptr; };
        api.get_browser_process_handler = [](cef_app_t* s) CEF_CALLBACK {
            // CEF releases what it gets here, so it receives a reference of its own and the member
            // stays valid for later calls.
            return of(s)->m_browser.share();
        };
        api.get_render_process_handler = [](cef_app_t* s) CEF_CALLBACK {
            return of(s)->m_render.share();
        };
    }

    static App* of(cef_app_t* s) { return cef_cpp::self<App>(s); }
    // Must stay declared before `m_render`: members are initialized in declaration order, and the
    // render handler is built from these records.
    std::shared_ptr<BrowserRecords> m_records;

private:
    Ref<cef_browser_process_handler_t> m_browser;
    Ref<cef_render_process_handler_t> m_render;
};

}  // namespace

cef_app_t* make_app() { return &cef_cpp::make<App>()->api; }

// `app` must come from `make_app`, because `of` treats the pointer as part of an App.
std::shared_ptr<BrowserRecords> browser_records(cef_app_t* app) { return App::of(app)->m_records; }

bool initialize_cef(const cef_main_args_t& args) {
    // Kept in a local so that the pointer passed below stays valid until `cef_initialize` returns.
    const CefSettings settings(gather_settings_inputs());
    return cef_initialize(&args, &settings.value(), make_app(), nullptr) != 0;
}

}  // namespace crv::cef
