#include <gtest/gtest.h>

#include <string>

#include "mpv/stream_url.h"
#include "stream_urls.h"

namespace crv::mpv {
namespace {

TEST(StreamUrl, OnlyHttpAndHttpsStreamsWithAHostPass) {
    for (const std::string& url : testing::hostile_stream_urls("/tmp/written")) {
        EXPECT_EQ(stream_url_for_player(url), std::nullopt) << '"' << url << '"';
    }
    for (const std::string& url : testing::network_stream_urls()) {
        EXPECT_NE(stream_url_for_player(url), std::nullopt) << url;
    }
    EXPECT_EQ(stream_url_for_player(std::string("http://127.0.0.1/a\0b", 20)), std::nullopt);
    EXPECT_EQ(stream_url_for_player("http://127.0.0.1/\x7F"), std::nullopt);
    // Size and stray bytes decide nothing: such a URL is a stream that fails.
    const std::string huge = "http://media.example/" + std::string(4 * 1024 * 1024, 'a');
    EXPECT_EQ(stream_url_for_player(huge), huge);
    EXPECT_EQ(stream_url_for_player("http://\xFF\xFE/\xC3"), "http://\xFF\xFE/\xC3");
}

TEST(StreamUrl, TheSchemeReachesTheStreamInLowerCaseAndTheRestUnchanged) {
    EXPECT_EQ(stream_url_for_player("HTTP://Media.Example/Items/A?Key=X"), "http://Media.Example/Items/A?Key=X");
    EXPECT_EQ(stream_url_for_player("hTtPs://h:1/x"), "https://h:1/x");
    EXPECT_EQ(stream_url_for_player("http://h/%41"), "http://h/%41");
}

TEST(StreamUrl, LogsNameTheSchemeOnly) {
    const struct {
        std::string url;
        std::string logged;
    } cases[] = {
        {"AV://lavfi:sine,ametadata=mode=print:file=/tmp/x", "av"},
        {"fdclose://3", "fdclose"},
        {"file:///home/user/.config/mpv/mpv.conf", "file"},
        {"/etc/passwd", "none"},
        {" file:///x", "none"},
        {"C:\\x", "c"},
        {"", "none"},
        {"1http://x", "none"},
        {"we\xC3\xA9ird:x", "none"},
        {std::string(200, 'a') + ":x", "aaaaaaaaaaaaaaaa..."},
        {"http://h/x?api_key=secret", "http"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url_scheme_for_log(c.url), c.logged) << c.url;
    }
}

}  // namespace
}  // namespace crv::mpv
