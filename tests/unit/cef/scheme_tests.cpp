// Scheme handler factories served on the IO thread.
#include <gtest/gtest.h>

#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_callback_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_resource_handler_capi.h"
#include "include/capi/cef_response_capi.h"
#include "include/capi/cef_scheme_capi.h"
#include "include/capi/cef_task_capi.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using cef_cpp::Ref;
using cef_cpp::String;

// Serves a fixed body from memory. The runtime opens it, asks for status, type and length, then
// calls read until the body is used up; m_offset carries the position from one read to the next.
class Handler : public cef_cpp::RefCounted<cef_resource_handler_t> {
public:
    explicit Handler(std::string body) : m_body(std::move(body)) {
        api.open = [](cef_resource_handler_t*, cef_request_t* request, int* handle,
                      cef_callback_t*) CEF_CALLBACK {
            cef_cpp::release(request);
            *handle = 1;
            // A result of 1 together with a handle of 1 tells CEF to go on with the request at
            // once.
            return 1;
        };
        api.get_response_headers = [](cef_resource_handler_t* s, cef_response_t* response,
                                      int64_t* length, cef_string_t*) CEF_CALLBACK {
            response->set_status(response, 200);
            response->set_mime_type(response, String("text/plain").get());
            *length = static_cast<int64_t>(of(s)->m_body.size());
            cef_cpp::release(response);
        };
        api.read = [](cef_resource_handler_t* s, void* out, int want, int* got,
                      cef_resource_read_callback_t*) CEF_CALLBACK {
            Handler* h = of(s);
            // Takes the smaller of what is left and what was asked for. With 10 bytes and reads of
            // 4, n is 4, 4 and 2. Because n never exceeds the rest, m_offset cannot pass the
            // body's size and the unsigned subtraction cannot wrap.
            const std::size_t n = std::min(h->m_body.size() - h->m_offset, std::size_t(want));
            std::copy_n(h->m_body.data() + h->m_offset, n, static_cast<char*>(out));
            h->m_offset += n;
            *got = static_cast<int>(n);
            // Once the body is used up, n is 0 and the 0 returned here ends the response.
            return n > 0 ? 1 : 0;
        };
    }

private:
    static Handler* of(cef_resource_handler_t* s) { return cef_cpp::self<Handler>(s); }
    std::string m_body;
    std::size_t m_offset = 0;
};

// Writes the scheme, URL and thread of each request to the journal, then makes a fresh Handler for
// it, so every request reads from offset 0.
class Factory : public cef_cpp::RefCounted<cef_scheme_handler_factory_t> {
public:
    Factory() {
        api.create = [](cef_scheme_handler_factory_t*, cef_browser_t*, cef_frame_t*,
                        const cef_string_t* scheme, cef_request_t* request) CEF_CALLBACK {
            // The URL is copied out before the request is released, as it is used twice further
            // down.
            const std::string url = cef_cpp::take_utf8(request->get_url(request));
            cef_cpp::release(request);
            journal().add("create " + cef_cpp::to_utf8(scheme) + " " + url + " io=" +
                          std::to_string(cef_currently_on(TID_IO)));
            // Null means the factory declines the request, which the fetch reports as not served.
            return url.ends_with("missing") ? nullptr
                                            : &cef_cpp::make<Handler>("0123456789")->api;
        };
    }
};

using CefScheme = RuntimeTest;

TEST_F(CefScheme, FactoryServesItsSchemeInChunksOnTheIoThread) {
    // The factory's first reference goes to the runtime along with the call, so the test keeps
    // none.
    ASSERT_EQ(cef_register_scheme_handler_factory(String("app").get(), String("").get(),
                                                  &cef_cpp::make<Factory>()->api),
              1);
    // The second argument is the size of each read, small enough here that the body needs several.
    const cef_sim::FetchResult result = cef_sim::fetch("app://resources/x.txt?q=1", 4);
    EXPECT_TRUE(result.served);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.mime_type, "text/plain");
    EXPECT_EQ(result.response_length, 10);
    EXPECT_EQ(result.body, "0123456789");
    // Ten bytes in reads of four: 4, 4 and 2.
    EXPECT_EQ(result.data_reads, 3);
    // SetUp has already left the context line in the journal, so only the last line belongs to
    // this fetch.
    EXPECT_EQ(journal().lines().back(), "create app app://resources/x.txt?q=1 io=1");

    // Two different ways to go unserved: here the factory is asked and returns null, while below
    // no factory is registered for the scheme.
    EXPECT_FALSE(cef_sim::fetch("app://resources/missing", 4).served);
    EXPECT_FALSE(cef_sim::fetch("other://resources/x.txt", 4).served);
}

}  // namespace
}  // namespace cef_test
