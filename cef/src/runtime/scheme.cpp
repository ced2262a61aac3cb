// Scheme handler factories, requests and responses, and the IO-thread
// serving of a request.
#include <future>

#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/scheme_serving.h"

namespace cef_runtime {

namespace {

using cef_cpp::make_userfree;

// Carries the URL for one call into a factory or handler. The lambdas capture nothing, so that
// they convert to C function pointers; each finds its object again from the struct it is passed.
class Request : public cef_cpp::RefCounted<cef_request_t> {
public:
    explicit Request(std::string url) : m_url(std::move(url)) {
        api.is_read_only = [](cef_request_t*) { return 1; };
        api.get_url = [](cef_request_t* s) {
            return make_userfree(cef_cpp::self<Request>(s)->m_url);
        };
        api.get_method = [](cef_request_t*) { return make_userfree("GET"); };
    }

private:
    std::string m_url;  // immutable
};

// The read-only request a scheme handler receives (one reference for it).
cef_request_t* request_for(const std::string& url) { return &cef_cpp::make<Request>(url)->api; }

// The handler fills this in during `get_response_headers` and `serve_on_io` reads it back
// afterwards, so no field has a lock. Fields the handler leaves alone read as 0 or empty.
class Response : public cef_cpp::RefCounted<cef_response_t> {
public:
    Response() {
        api.get_status = [](cef_response_t* s) { return of(s)->m_status; };
        api.set_status = [](cef_response_t* s, int status) { of(s)->m_status = status; };
        api.get_status_text = [](cef_response_t* s) { return make_userfree(of(s)->m_status_text); };
        api.set_status_text = [](cef_response_t* s, const cef_string_t* text) {
            of(s)->m_status_text = cef_cpp::to_utf8(text);
        };
        api.get_mime_type = [](cef_response_t* s) { return make_userfree(of(s)->m_mime_type); };
        api.set_mime_type = [](cef_response_t* s, const cef_string_t* text) {
            of(s)->m_mime_type = cef_cpp::to_utf8(text);
        };
        api.get_charset = [](cef_response_t* s) { return make_userfree(of(s)->m_charset); };
        api.set_charset = [](cef_response_t* s, const cef_string_t* text) {
            of(s)->m_charset = cef_cpp::to_utf8(text);
        };
    }

private:
    static Response* of(cef_response_t* s) { return cef_cpp::self<Response>(s); }
    // One thread at a time (the request's IO thread).
    int m_status = 0;
    std::string m_status_text;
    std::string m_mime_type;
    std::string m_charset;
};

// "scheme://host/path" -> (scheme, host).
std::pair<std::string, std::string> scheme_and_host(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return {};
    }
    const std::size_t host_start = colon + 3;
    const std::size_t host_end = url.find_first_of("/?#", host_start);
    return {url.substr(0, colon), url.substr(host_start, host_end - host_start)};
}

}  // namespace

// Drives the handler in a fixed order: create, open, headers, then reads until the body ends. No
// callback is passed to `open` or `read`, so the handler has none with which to resume later and
// has to answer within each call.
FetchResult serve_on_io(const std::string& url, int buffer_size,
                        const std::shared_ptr<BrowserState>& requester) {
    FetchResult result;
    const auto [scheme, host] = scheme_and_host(url);
    auto factory = Runtime::the().find_factory(scheme, host);
    if (!factory) {
        return result;
    }
    const cef_cpp::String scheme_name(scheme);
    // `create` receives a reference of its own for each object passed, and the one it returns is
    // adopted here, to be released on return.
    auto handler = cef_cpp::Ref<cef_resource_handler_t>::adopt(factory->create(
        factory.get(), requester ? make_browser(requester, PID_BROWSER) : nullptr,
        requester ? make_frame(requester, PID_BROWSER) : nullptr, scheme_name.get(),
        request_for(url)));
    if (!handler) {
        return result;
    }
    result.served = true;
    int handle_request = 0;
    handler->open(handler.get(), request_for(url), &handle_request, nullptr);
    auto response = cef_cpp::Ref<cef_response_t>::adopt(cef_response_create());
    cef_string_t redirect{};
    // `share` gives the handler its own reference, so `response` is still valid for the getters
    // below. The length stays -1 unless the handler writes one, and it does not limit the reads.
    handler->get_response_headers(handler.get(), response.share(), &result.response_length,
                                  &redirect);
    cef_string_utf16_clear(&redirect);
    result.status = response->get_status(response.get());
    result.status_text = cef_cpp::take_utf8(response->get_status_text(response.get()));
    result.mime_type = cef_cpp::take_utf8(response->get_mime_type(response.get()));
    result.charset = cef_cpp::take_utf8(response->get_charset(response.get()));
    std::string buffer(static_cast<std::size_t>(buffer_size), '\0');
    for (;;) {
        int bytes_read = 0;
        const int more =
            handler->read(handler.get(), buffer.data(), buffer_size, &bytes_read, nullptr);
        // Bytes reported together with a return of 0 are not appended. A 10-byte body that fills a
        // 4-byte buffer each time arrives as 4, 4 and 2, so `data_reads` ends at 3; the call that
        // ends the loop is not counted.
        if (more == 0 || bytes_read <= 0) {
            break;
        }
        ++result.data_reads;
        result.body.append(buffer.data(), static_cast<std::size_t>(bytes_read));
    }
    return result;
}

}  // namespace cef_runtime

extern "C" {

int cef_register_scheme_handler_factory(const cef_string_t* scheme_name,
                                        const cef_string_t* domain_name,
                                        cef_scheme_handler_factory_t* factory) {
    // Adopted before the checks, so a refused registration releases the caller's reference too.
    auto owned = cef_cpp::Ref<cef_scheme_handler_factory_t>::adopt(factory);
    if (!cef_runtime::Runtime::the().running() || scheme_name == nullptr) {
        return 0;
    }
    cef_runtime::Runtime::the().register_factory(cef_cpp::to_utf8(scheme_name),
                                                 cef_cpp::to_utf8(domain_name), owned);
    return 1;
}

// The caller owns the one reference returned; `serve_on_io` adopts it.
cef_response_t* cef_response_create(void) {
    return &cef_cpp::make<cef_runtime::Response>()->api;
}

}  // extern "C"
