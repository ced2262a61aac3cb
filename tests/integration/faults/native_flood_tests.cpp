// The saved server's page calls native functions 10,000 times a second for
// a few seconds: the program keeps up, is still running once the page is
// done and ends in order on SIGTERM with its settings whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/integration/faults/fault_fixture.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;

// 100 calls every 10 ms for five seconds.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Flood</title></head><body><script>
(function () {
    var say = function (text) { console.log('[Flood] ' + text); };
    if (!window.cvpNative) { say('no bindings'); return; }
    var calls = 0;
    var started = Date.now();
    var timer = setInterval(function () {
        for (var i = 0; i < 100; ++i, ++calls) {
            CALL;
        }
        if (Date.now() - started >= 5000) {
            clearInterval(timer);
            say('done ' + calls);
        }
    }, 10);
})();
</script></body></html>
)";

struct Flood {
    const char* name;
    const char* call;  // one call, `calls` counting
};

class NativeFlood : public ChromiumPageTest, public ::testing::WithParamInterface<Flood> {};

TEST_P(NativeFlood, TheProgramKeepsServingAndEndsInOrder) {
    std::string page = kPage;
    page.replace(page.find("CALL"), 4, GetParam().call);
    serve(page);
    const std::string server = m_server->url("/");
    const ProcessResult result = run({}, [&](pid_t child) {
        const bool done = wait_until([&] { return log().find("[Flood] done ") != std::string::npos; }, 120s);
        EXPECT_TRUE(done) << "the page never finished its calls\n"
                          << log();
        EXPECT_TRUE(still_running(child));
        kill(child, done ? SIGTERM : SIGKILL);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    const std::string text = log();
    EXPECT_EQ(text.find("[Flood] no bindings"), std::string::npos);
    EXPECT_NE(text.find("[FLOW] run_main_loop returned — browsers drained, running teardown"), std::string::npos);
    EXPECT_TRUE(settings_kept(server));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NativeFlood,
    ::testing::Values(Flood{"PlayerVolume", "cvpNative.playerSetVolume(calls % 100)"},
                      Flood{"PageSettings", "cvpNative.setSettingValue('flood', 'n', String(calls))"},
                      Flood{"ThemeColour", "cvpNative.themeColor(calls % 2 ? '#101010' : '#202020')"}),
    [](const ::testing::TestParamInfo<Flood>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace crv
