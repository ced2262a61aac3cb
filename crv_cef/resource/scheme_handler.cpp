/*
 * Answers requests for the program's own resources. CEF asks the factory for a handler per
 * request; the factory first checks which layer is asking, then resolves the URL to a complete
 * body in memory and gives it to a new handler. CEF then takes the headers from that handler and
 * calls read until the body is used up. Since the body exists before the handler does, nothing
 * waits on a callback, and a URL that cannot be resolved never gets a handler.
 */
#include "crv_cef/resource/scheme_handler.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/app_version.h"
#include "include/capi/cef_browser_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "config/paths.h"
#include "crv_cef/client.h"
#include "crv_cef/layer_description.h"
#include "crv_cef/resource/embedded_files.h"
#include "crv_cef/version.h"
#include "logging/logging.h"

namespace crv::cef {

namespace {

// The full version the about panel shows (the build's own, with its commit).
constexpr std::string_view kResourcesPrefix = "resources/";

// On an error the library returns an empty path; the text is then kept as it was given.
std::string absolute(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path made = std::filesystem::absolute(path, ignored);
    return made.empty() ? path : made.string();
}

std::shared_ptr<const std::string> share(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// Serves one prepared response. The body does not change after construction, so the read position
// is the only state that moves. Callbacks are released unused, because each slot finishes its work
// before it returns.
class ResourceHandler : public cef_cpp::RefCounted<cef_resource_handler_t> {
public:
    explicit ResourceHandler(ResourceResponse prepared) : m_response(std::move(prepared)) {
        api.open = [](cef_resource_handler_t*, cef_request_t* request, int* handle_request,
                      cef_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(request);
            cef_cpp::release(callback);
            *handle_request = 1;  // the body is ready at once
            return 1;
        };
        // The older counterpart of `open`. As `open` has already accepted the request, this one
        // declines.
        api.process_request = [](cef_resource_handler_t*, cef_request_t* request,
                                 cef_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(request);
            cef_cpp::release(callback);
            return 0;
        };
        api.get_response_headers = [](cef_resource_handler_t* s, cef_response_t* response,
                                      int64_t* response_length, cef_string_t*) CEF_CALLBACK {
            const auto owned = cef_cpp::Ref<cef_response_t>::adopt(response);
            const ResourceResponse& r = of(s)->m_response;
            // Fixed at 200, because a handler is made only for a URL that was resolved.
            response->set_status(response, 200);
            response->set_status_text(response, cef_cpp::String("OK").get());
            response->set_mime_type(response, cef_cpp::String(r.mime_type).get());
            *response_length = static_cast<int64_t>(r.body->size());
        };
        api.skip = [](cef_resource_handler_t*, int64_t, int64_t* bytes_skipped,
                      cef_resource_skip_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(callback);
            *bytes_skipped = 0;
            return 0;
        };
        api.read = [](cef_resource_handler_t* s, void* data_out, int bytes_to_read,
                      int* bytes_read, cef_resource_read_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(callback);
            ResourceHandler* self = of(s);
            const std::string& body = *self->m_response.body;
            // `m_offset` grows by at most what is left, so it never passes the body's size and
            // this subtraction cannot wrap.
            const std::size_t left = body.size() - self->m_offset;
            // A negative size is raised to 0 before the cast, which would otherwise turn it into a
            // huge count. For a body of 10 bytes read 4 at a time, the counts are 4, 4, 2 and then
            // 0.
            const std::size_t count =
                std::min(left, static_cast<std::size_t>(std::max(bytes_to_read, 0)));
            // Zero bytes together with a return of 0 tells CEF that the response is complete.
            if (count == 0) {
                *bytes_read = 0;
                return 0;
            }
            std::copy_n(body.data() + self->m_offset, count, static_cast<char*>(data_out));
            self->m_offset += count;
            *bytes_read = static_cast<int>(count);
            return 1;
        };
        api.read_response = [](cef_resource_handler_t*, void*, int, int* bytes_read,
                               cef_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(callback);
            *bytes_read = 0;
            return 0;
        };
        api.cancel = [](cef_resource_handler_t*) CEF_CALLBACK {};
    }

private:
    static ResourceHandler* of(cef_resource_handler_t* s) {
        return cef_cpp::self<ResourceHandler>(s);
    }
    const ResourceResponse m_response;  // immutable
    std::size_t m_offset = 0;           // IO thread only
};

// The files are the program's own pages and the about panel's data with the
// configuration and log paths: only the layers that show the program's pages
// (the overlay and the about panel) may read them. A server's page in the
// web layer, or a request of no browser, gets nothing.
bool asked_by_own_layer(cef_browser_t* browser) {
    // A browser without a layer, or a layer name without a kind, leaves `kind` empty; an empty
    // optional equals neither value below, so the answer is no.
    const LayerPtr layer = layer_of_browser(browser);
    const std::optional<LayerKind> kind = layer ? layer_kind(layer->name()) : std::nullopt;
    return kind == LayerKind::Overlay || kind == LayerKind::About;
}

class Factory : public cef_cpp::RefCounted<cef_scheme_handler_factory_t> {
public:
    Factory() {
        api.create = [](cef_scheme_handler_factory_t*, cef_browser_t* browser, cef_frame_t* frame,
                        const cef_string_t*,
                        cef_request_t* request) CEF_CALLBACK -> cef_resource_handler_t* {
            // Keeps the browser alive for the layer check; the frame is not needed and is let go
            // at once.
            const auto owned_browser = cef_cpp::Ref<cef_browser_t>::adopt(browser);
            cef_cpp::release(frame);
            std::string url;
            if (request != nullptr) {
                url = cef_cpp::take_utf8(request->get_url(request));
                cef_cpp::release(request);
            }
            // Comes before the URL is resolved, so the about data with its paths is not even built
            // for a refused page.
            if (!asked_by_own_layer(browser)) {
                // The query and fragment are cut from the logged URL. Without either, the search
                // gives npos and the whole URL is kept.
                CRV_WARN("Resource", "EmbeddedScheme refused to a page not of the program: {}",
                         url.substr(0, url.find_first_of("?#")));
                return nullptr;
            }
            std::optional<ResourceResponse> response = resolve_resource(url);
            if (!response) {
                return nullptr;
            }
            // The reference `make` creates passes to CEF with the returned pointer.
            return &cef_cpp::make<ResourceHandler>(std::move(*response))->api;
        };
    }
};

}  // namespace

// The page can rely on `app`, `cef` and `configDir` being present, with `cef` null when the
// version is not available. `logFile` is left out entirely when there is no log file.
std::string about_data_json() {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["app"] = kAppVersion;
    if (const auto cef_version = cef_version_text_if_available()) {
        data["cef"] = *cef_version;
    } else {
        data["cef"] = nullptr;
    }
    data["configDir"] = absolute(config::config_dir());
    if (const auto log_file = logging::current_log_file(); log_file && !log_file->empty()) {
        data["logFile"] = absolute(*log_file);
    }
    // Compact output on one line. Bytes that are not valid UTF-8, possible in a path, become
    // replacement characters; the default error handler would throw instead.
    return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<ResourceResponse> resolve_resource(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    std::string_view path = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
    path = path.substr(0, path.find_first_of("?#"));
    if (path == "resources/theme.css") {
        // Doubled braces are literal ones for fmt, so the body is ":root{--bg-color:#101010}".
        return ResourceResponse{share(fmt::format(":root{{--bg-color:{}}}", kThemeBackground)),
                                "text/css"};
    }
    if (path == "resources/about.js") {
        const EmbeddedFile* script = find_served_file("about.js");
        // The variable is placed ahead of the script text, so it is set by the time the script's
        // own code runs.
        std::string body = "var _aboutData = " + about_data_json() + ";\n";
        if (script != nullptr) {
            body += script->text();
        }
        return ResourceResponse{share(std::move(body)), "application/javascript"};
    }
    if (path.starts_with(kResourcesPrefix)) {
        if (const EmbeddedFile* file = find_served_file(path.substr(kResourcesPrefix.size()))) {
            // The bytes are copied into the body, but `mime_type` is only a view, so it must point
            // at text that outlives the response: here the embedded table, above a literal.
            return ResourceResponse{share(std::string(file->text())), file->mime_type};
        }
    }
    CRV_WARN("Resource", "EmbeddedScheme not found: {}", path);
    return std::nullopt;
}

cef_scheme_handler_factory_t* make_scheme_handler_factory() {
    return &cef_cpp::make<Factory>()->api;
}

}  // namespace crv::cef
