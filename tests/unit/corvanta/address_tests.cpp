/*
 * Feeds addresses as a user may type them through normalize_address and compares the results,
 * Unicode white space and input with nothing left after trimming included.
 */
#include "corvanta/address.h"

#include <gtest/gtest.h>

namespace crv::corvanta {
namespace {

TEST(NormalizeAddress, TrimsWhiteSpaceLowersTheSchemeAndAddsHttp) {
    // Only the scheme changes case: " Server:8096 " keeps its capital S. White space inside the
    // address stays too, as in "host name", since only the ends are trimmed.
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {" Server:8096 ", "http://Server:8096"},
        {"HTTPS://host/web/", "https://host/web/"},
        {"HTTP://Host/Path", "http://Host/Path"},
        // The scheme is lower-cased, but without "://" it is not a scheme.
        {"Http:host", "http://http:host"},
        {"hTtPs:X", "http://https:X"},
        {"\u3000\u00A0host name\t\r\n", "http://host name"},
        {"\u2003\u0085\u205Fhost\u2029\u202F\v\f", "http://host"},
        {"ftp://Host", "ftp://Host"},
        {"host/path?q=HTTP:", "http://host/path?q=HTTP:"},
        {"caf\u00E9", "http://caf\u00E9"},
        {"\u3000", "http://"},
        {"", "http://"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_address(c.typed), c.expected) << "typed: " << c.typed;
    }
}

}  // namespace
}  // namespace crv::corvanta
