// The app://resources/ scheme: embedded files, the theme style and the about
// data, served from memory on CEF's IO thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "include/capi/cef_scheme_capi.h"

namespace crv::cef {

inline constexpr std::string_view kThemeBackground = "#101010";

// A response body (shared, immutable) and its MIME type.
struct ResourceResponse {
    std::shared_ptr<const std::string> body;
    std::string_view mime_type;
};

// The response for a request URL, or nothing (after the 404 warning).
std::optional<ResourceResponse> resolve_resource(std::string_view url);

// The about panel's data: app, cef, configDir, logFile (when logging to a file).
std::string about_data_json();

// A new factory (one reference for the caller) whose `create` serves the scheme.
cef_scheme_handler_factory_t* make_scheme_handler_factory();

}  // namespace crv::cef
