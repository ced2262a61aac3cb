// A page of the saved server tries, as an attacker would, to make the player
// open what is not a network stream: a libavfilter graph that writes a file
// of its choosing, a descriptor of the program, a local file. The whole
// program under Xvfb with Debian's Chromium and real libmpv: nothing is
// written, each try ends like a file that cannot be played, and the program
// still plays an http stream afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/integration/app/program_fixture.h"
#include "tests/support/http_test_server.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;

// No sound card here; libmpv's software renderer works under Xvfb.
constexpr const char* kPlayerOptions = "vo=gpu\ngpu-sw=yes\nao=null\n";

// The saved server's page: it tries every URL, and once each has failed it
// loads the server's own stream. What it hears it writes to the console,
// which the program logs.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Item</title></head><body><script>
(function () {
    var say = function (text) { console.log('[Hostile] ' + text); };
    if (!window.cvpNative || !window.api) {
        say('no bindings');
        return;
    }
    var attempts = ATTEMPTS;
    var errors = 0;
    window.api.player.error.connect(function (text) {
        say('error ' + text);
        if (++errors === attempts.length) {
            say('loading the stream');
            cvpNative.playerLoad(location.origin + '/media/clip.mkv', 0, 1, 1, 0,
                '{"Id":"clip","Name":"Clip","Type":"Movie"}', '', '', false);
        }
    });
    window.api.player.playing.connect(function () { say('playing'); });
    say('ready');
    attempts.forEach(function (url) { cvpNative.playerLoad(url, 0, 1, 1, 0, '', '', '', false); });
})();
</script></body></html>
)";

bool still_running(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

class HostileUrls : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (access("/usr/bin/chromium", X_OK) != 0) {
            GTEST_SKIP() << "Debian's Chromium is not installed (scripts/install-deps)";
        }
        m_engine = "chromium";
        configure_player(config_dir(), kPlayerOptions);
        const std::string make_clip = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=4 "
                                      "-c:v libx264 -preset ultrafast " +
                                      clip().string();
        ASSERT_EQ(std::system(make_clip.c_str()), 0);

        const nlohmann::json attempts = {
            "av://lavfi:sine=d=0.2,ametadata=mode=print:file=" + written().string(),
            "fdclose://3",
            "file://" + clip().string(),
        };
        m_attempts = attempts.size();
        std::string page = kPage;
        page.replace(page.find("ATTEMPTS"), 8, attempts.dump());
        m_server = std::make_unique<test::HttpTestServer>([this, page](const test::HttpRequest& request) {
            test::HttpResponse response;
            if (request.target == "/") {
                response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
                response.body = page;
            } else if (request.target == "/media/clip.mkv") {
                std::ifstream file(clip(), std::ios::binary);
                response.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            } else {
                response.status = 404;
            }
            return response;
        });
        ASSERT_NE(m_server->port(), 0);
        std::ofstream(config_dir() / "settings.json") << nlohmann::json{{"serverUrl", m_server->url("/")}}.dump();
    }

    void TearDown() override {
        m_server.reset();
        // Chromium's helper processes may still write to their profile for a
        // moment after the program ended.
        std::error_code ignored;
        for (int i = 0; i < 100 && fs::exists(m_root); ++i) {
            if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
                std::this_thread::sleep_for(50ms);
            }
        }
        ProgramTest::TearDown();
    }

    fs::path clip() const { return m_root / "clip.mkv"; }
    fs::path written() const { return m_root / "written-by-the-page"; }
    std::string log() const { return read_file(log_file()); }

    std::unique_ptr<test::HttpTestServer> m_server;
    std::size_t m_attempts = 0;
};

TEST_F(HostileUrls, APageOfTheSavedServerOpensNothingButHttpStreams) {
    const ProcessResult result = run({}, [&](pid_t child) {
        const bool played = wait_until([&] { return log().find("[Hostile] playing") != std::string::npos; });
        EXPECT_TRUE(played) << log();
        EXPECT_TRUE(still_running(child));
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;

    const std::string text = log();
    ASSERT_NE(text.find("[Hostile] ready"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Hostile] no bindings"), std::string::npos);
    // Refused before libmpv, each with its scheme only, and each ending on
    // the page like a file that cannot be played; nothing played until the
    // stream was asked for.
    for (const char* scheme : {"av", "fdclose", "file"}) {
        EXPECT_NE(text.find(std::string("playerLoad url: refused a URL of scheme ") + scheme + ";"), std::string::npos)
            << scheme;
    }
    EXPECT_EQ(count_of(text, "[Hostile] error loading failed"), m_attempts) << text;
    const std::size_t stream_asked = text.find("[Hostile] loading the stream");
    ASSERT_NE(stream_asked, std::string::npos);
    EXPECT_GT(text.find("[Hostile] playing"), stream_asked);
    EXPECT_FALSE(fs::exists(written()));
}

}  // namespace
}  // namespace crv
