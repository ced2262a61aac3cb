// The `cef_settings_t` handed to `cef_initialize`.
#pragma once

#include <optional>
#include <string>

#include "include/capi/cef_app_capi.h"
#include "platform_abi/platform.h"

namespace crv::cef {

inline constexpr const char* kUserAgent = "Mozilla/5.0 velinor-desktop/0.1.0-dev";
inline constexpr const char* kLocale = "en-US";

// Everything the settings depend on, gathered once by `gather_settings_inputs`.
struct CefSettingsInputs {
    bool external_message_pump = false;
    std::optional<platform_abi::CefPaths> cef_paths;
    std::string root_cache_path;
    cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
    int remote_debugging_port = 0;
};

// Owns the UTF-16 strings inside `value`.
class CefSettings {
public:
    explicit CefSettings(const CefSettingsInputs& inputs);
    ~CefSettings();
    CefSettings(const CefSettings&) = delete;
    CefSettings& operator=(const CefSettings&) = delete;

    const cef_settings_t& value() const { return m_value; }

private:
    cef_settings_t m_value{};
};

// The cache directory: the command-line override, else the per-user one.
// Created with its parents; a failure is ignored (CEF gets the path anyway).
std::string prepare_root_cache_path();

// Reads the platform, the paths and the launch configuration.
CefSettingsInputs gather_settings_inputs();

}  // namespace crv::cef
