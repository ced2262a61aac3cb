#include "corvanta/base_url.h"

#include <gtest/gtest.h>

namespace crv::corvanta {
namespace {

TEST(DeriveBaseUrl, CutsBeforeTheLastWebOrAfterTheHost) {
    const struct {
        const char* final_url;
        const char* expected;
    } cases[] = {
        {"http://server:8096/web/", "http://server:8096"},
        {"https://host/sub/web/index.html", "https://host/sub"},
        {"https://host/sub", "https://host"},
        {"http://Host:1", "http://Host:1"},
        {"http://Host/Sub/WEB/x", "http://Host/Sub"},
        // Also the start of a longer segment, and inside a query or fragment.
        {"http://h/a/webdav", "http://h/a"},
        {"http://h/p?x=/web", "http://h/p?x="},
        {"http://h/p#/Web", "http://h/p#"},
        {"http://h/web/a/web/b", "http://h/web/a"},
        {"host/x", "host"},
        // A host that begins with "web" is never cut: "/web" counts from the path on.
        {"http://webserver", "http://webserver"},
        {"http://webserver/", "http://webserver"},
        {"http://WEB.example.com:8096/", "http://WEB.example.com:8096"},
        {"https://web/web/", "https://web"},
        {"http://webserver/webdav", "http://webserver"},
        {"web.example.com/x", "web.example.com"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(derive_base_url(c.final_url), c.expected) << "final URL: " << c.final_url;
    }
}

}  // namespace
}  // namespace crv::corvanta
