/*
 * Turns the platform's answers and the launch configuration into the settings struct CEF starts
 * with. `gather_settings_inputs` collects the values, creating the cache directory on the way, and
 * the `CefSettings` constructor turns them into CEF's C fields. The strings among those fields are
 * UTF-16 buffers that the object owns until its destructor clears them, so it must outlive any use
 * of `value()`.
 */
#include "crv_cef/settings.h"

#include <filesystem>
#include <system_error>

#include "config/paths.h"
#include "crv_cef/launch_config.h"

namespace crv::cef {

namespace {

void set_text(cef_string_t* field, const std::string& text) {
    // Text that cannot be converted leaves the field empty.
    cef_string_utf8_to_utf16(text.data(), text.size(), field);
}

}  // namespace

CefSettings::CefSettings(const CefSettingsInputs& inputs) {
    // CEF reads the struct's size to tell which layout the caller was built with.
    m_value.size = sizeof(cef_settings_t);
    m_value.no_sandbox = 1;
    // Exactly one of these two flags is 1: with a pump driver the program runs CEF's work itself,
    // without one CEF runs its loop on a thread of its own.
    m_value.multi_threaded_message_loop = inputs.external_message_pump ? 0 : 1;
    m_value.external_message_pump = inputs.external_message_pump ? 1 : 0;
    m_value.windowless_rendering_enabled = 1;
    m_value.command_line_args_disabled = 0;
    // Without paths the four fields stay empty from the zeroed `m_value`, which leaves CEF to its
    // defaults.
    if (inputs.cef_paths) {
        set_text(&m_value.browser_subprocess_path, inputs.cef_paths->subprocess_path);
        set_text(&m_value.framework_dir_path, inputs.cef_paths->framework_dir);
        set_text(&m_value.resources_dir_path, inputs.cef_paths->resources_dir);
        set_text(&m_value.locales_dir_path, inputs.cef_paths->locales_dir);
    }
    set_text(&m_value.root_cache_path, inputs.root_cache_path);
    m_value.persist_session_cookies = 0;
    set_text(&m_value.user_agent, kUserAgent);
    set_text(&m_value.locale, kLocale);
    m_value.log_severity = inputs.log_severity;
    m_value.remote_debugging_port = inputs.remote_debugging_port;
    // An alpha of zero keeps windowless pages transparent where they paint nothing.
    m_value.background_color = 0;
    // The program turns SIGINT, SIGTERM and SIGHUP into a quit of its own; CEF's
    // handlers must not take those signals over.
    m_value.disable_signal_handlers = 1;
}

CefSettings::~CefSettings() {
    // The list also names strings the constructor never sets; clearing a zeroed string does
    // nothing. A newly set string field must be listed here, or its buffer leaks.
    for (cef_string_t* field :
         {&m_value.browser_subprocess_path, &m_value.framework_dir_path, &m_value.cache_path,
          &m_value.root_cache_path, &m_value.user_agent, &m_value.user_agent_product,
          &m_value.locale, &m_value.log_file, &m_value.javascript_flags,
          &m_value.resources_dir_path, &m_value.locales_dir_path, &m_value.accept_language_list,
          &m_value.cookieable_schemes_list, &m_value.chrome_policy_id}) {
        cef_string_utf16_clear(field);
    }
}

std::string prepare_root_cache_path() {
    std::string path = config::cache_dir_override().value_or(config::default_cache_dir());
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

CefSettingsInputs gather_settings_inputs() {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    const CefLaunchConfig config = launch_config();
    CefSettingsInputs inputs;
    inputs.external_message_pump = platform.message_pump_driver() != nullptr;
    inputs.cef_paths = platform.cef_paths();
    inputs.root_cache_path = prepare_root_cache_path();
    inputs.log_severity = config.log_severity;
    inputs.remote_debugging_port = config.remote_debugging_port;
    return inputs;
}

}  // namespace crv::cef
