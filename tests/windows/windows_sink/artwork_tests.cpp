#include "windows_sink/artwork.h"

#include <gtest/gtest.h>

#include <string>

namespace crv::windows_sink {
namespace {

TEST(DecodeArtwork, DataUrls) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"data:image/jpeg;base64,/9j/4A==", std::string("\xff\xd8\xff\xe0")},
        // Only the first comma separates; a comma inside the payload is invalid Base64.
        {"data:image/png;base64,QUJD", std::string("ABC")},
        {",QUJDRA==", std::string("ABCD")},
        {"data:image/png;base64,QUJD,QUJD", std::nullopt},
        {"QUJD", std::nullopt},
        {"", std::nullopt},
        {"data:image/png;base64,", std::nullopt},
        {"data:image/png;base64,%%%%", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = decode_artwork(c.text);
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value());
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes);
        }
    }
}

TEST(DecodeArtwork, ALargeImageDecodesWhole) {
    // Cover art is often hundreds of kilobytes.
    const std::string payload(300'000, 'A');  // Base64 of 225000 zero bytes
    const auto decoded = decode_artwork("data:image/jpeg;base64," + payload);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), 225'000U);
    EXPECT_EQ(std::count(decoded->begin(), decoded->end(), 0), 225'000);
}

}  // namespace
}  // namespace crv::windows_sink
