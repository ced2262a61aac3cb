// The saved server misbehaves while the connection screen checks it: it
// answers slowly, never, without end or with bytes that are not HTTP. The
// check ends as it should (passed when the answer is only late, failed when
// it is no server's, still waiting when nothing comes), the program keeps
// serving and ends in order on SIGTERM with its settings whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/integration/faults/fault_fixture.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;
using test::HttpRequest;
using test::HttpResponse;

constexpr const char* kInfo = R"({"Id":"fault-server","ServerName":"Faulty"})";
constexpr const char* kPassed = "[JS] Server connectivity check passed";
constexpr const char* kFailed = "[JS] Server connectivity check failed";
// A TLS hello's first bytes, a NUL, a byte that is no UTF-8 and a blank line.
constexpr char kNotHttp[] = "\x16\x03\x01\x02\x00\x01\0\xff garbage\r\n\r\n";

enum class Outcome {
    Passed,
    Failed,
    // No answer came: the check is still waiting when the program is told to end.
    Waiting
};

struct Misbehaviour {
    const char* name;
    std::function<HttpResponse(const HttpRequest&)> answer;
    Outcome outcome;
};

void PrintTo(const Misbehaviour& misbehaviour, std::ostream* out) { *out << misbehaviour.name; }

HttpResponse server_info() {
    HttpResponse response;
    response.headers.emplace_back("Content-Type", "application/json");
    response.body = kInfo;
    return response;
}

HttpResponse of_kind(HttpResponse::Kind kind, std::string body = {}) {
    HttpResponse response;
    response.kind = kind;
    response.body = std::move(body);
    return response;
}

const Misbehaviour kMisbehaviours[] = {
    {"SlowAnswers",
     [](const HttpRequest&) {
         std::this_thread::sleep_for(1500ms);
         return server_info();
     },
     Outcome::Passed},
    {"NeverAnswers", [](const HttpRequest&) { return of_kind(HttpResponse::Kind::NeverAnswer); }, Outcome::Waiting},
    {"EndlessConfirmation",
     [](const HttpRequest& request) {
         return request.target == "/System/Info/Public" ? of_kind(HttpResponse::Kind::EndlessBody) : server_info();
     },
     Outcome::Failed},
    {"BytesThatAreNotHttp",
     [](const HttpRequest&) {
         return of_kind(HttpResponse::Kind::RawBytes, std::string(kNotHttp, sizeof kNotHttp - 1));
     },
     Outcome::Failed},
    {"ConfirmationThatIsNoServerInfo",
     [](const HttpRequest& request) {
         HttpResponse response = server_info();
         if (request.target == "/System/Info/Public") {
             response.body = "<html>" + std::string(200000, '{') + "\xc3";
         }
         return response;
     },
     Outcome::Failed},
};

class MisbehavingServer : public ChromiumPageTest, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingServer, TheCheckEndsAsItShouldAndTheProgramKeepsServing) {
    m_server = std::make_unique<test::HttpTestServer>(GetParam().answer);
    ASSERT_NE(m_server->port(), 0);
    const std::string server = m_server->url("/");
    save_settings(server);
    const Outcome outcome = GetParam().outcome;
    const ProcessResult result = run({}, [&](pid_t child) {
        bool reached = false;
        if (outcome == Outcome::Waiting) {
            // Both stages never answer; the first one's request is enough to wait on.
            reached = m_server->wait_for_requests(1, 60s);
            std::this_thread::sleep_for(1s);
        } else {
            reached = wait_for_log(outcome == Outcome::Passed ? kPassed : kFailed);
        }
        if (!reached) {
            ADD_FAILURE() << "the check never came to its end\n"
                          << log();
            kill(child, SIGKILL);
            return;
        }
        EXPECT_TRUE(still_running(child));
        kill(child, SIGTERM);
        if (!ended_within(child, 30s)) {
            ADD_FAILURE() << "the program still ran 30 s after SIGTERM\n"
                          << log();
            kill(child, SIGKILL);
        }
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error << "\n"
                                   << log();
    EXPECT_NE(log().find("[FLOW] run_main_loop returned — browsers drained, running teardown"), std::string::npos)
        << log();
    if (outcome != Outcome::Failed) {
        EXPECT_EQ(log().find(kFailed), std::string::npos) << log();
    }
    if (outcome != Outcome::Passed) {
        EXPECT_EQ(log().find(kPassed), std::string::npos) << log();
    }
    // A check that passed saves the server's base address it confirmed.
    EXPECT_TRUE(settings_kept(outcome == Outcome::Passed ? m_server->url() : server));
}

INSTANTIATE_TEST_SUITE_P(ConnectionCheck, MisbehavingServer, ::testing::ValuesIn(kMisbehaviours),
                         [](const ::testing::TestParamInfo<Misbehaviour>& case_info) {
                             return std::string(case_info.param.name);
                         });

}  // namespace
}  // namespace crv
