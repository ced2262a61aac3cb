// Whole checks against real HTTP servers on 127.0.0.1, through the stand-in's
// URL requests on its UI thread.
#include "corvanta/probe.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_task_capi.h"
#include "tests/support/closed_port.h"
#include "tests/support/http_test_server.h"

namespace crv::corvanta {
namespace {

using crv::test::ClosedPort;
using crv::test::HttpRequest;
using crv::test::HttpResponse;
using crv::test::HttpTestServer;
using namespace std::chrono_literals;

// A CEF task that wraps a std::function, so that a test can post a lambda to a CEF thread.
class Task : public cef_cpp::RefCounted<cef_task_t> {
public:
    explicit Task(std::function<void()> work) : m_work(std::move(work)) {
        // CEF calls through a plain C function pointer, so this lambda can capture nothing and
        // finds its object from the pointer it is handed.
        api.execute = [](cef_task_t* s) CEF_CALLBACK { cef_cpp::self<Task>(s)->m_work(); };
    }

private:
    std::function<void()> m_work;
};

// Runs `work` on TID_UI and waits for it.
template <typename Work>
auto on_ui(Work work) {
    // The packaged task carries the return value of the work, or an exception thrown by it, back
    // to the thread that waits.
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto done = task.get_future();
    cef_post_task(TID_UI, &cef_cpp::make<Task>([&task] { task(); })->api);
    // Blocks until the work has run on the UI thread. Called on that thread itself, it would wait
    // forever for a task that cannot start.
    return done.get();
}

std::string request_line(const HttpRequest& r) { return r.method + " " + r.target; }

std::vector<std::string> request_lines(const HttpTestServer& server) {
    std::vector<std::string> lines;
    for (const auto& r : server.requests()) {
        lines.push_back(request_line(r));
    }
    return lines;
}

HttpResponse answer(int status, std::string body) {
    return HttpResponse{status, {}, std::move(body), HttpResponse::Kind::Normal};
}

// A server at "/" that redirects to "/web/" and answers the confirmation
// with `info`.
HttpTestServer::Handler redirecting_server(HttpResponse info) {
    // The answer is captured by value because the server calls this handler long after the
    // function has returned.
    return [info](const HttpRequest& request) {
        if (request.target == "/") {
            return HttpResponse::redirect("/web/");
        }
        if (request.target == "/System/Info/Public") {
            return info;
        }
        return answer(200, "<html></html>");
    };
}

// Starts CEF anew for each test and collects what the checks report. Results arrive on the UI
// thread while the test waits on its own thread, so they are handed over under a mutex and
// announced through a condition variable.
class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        cef_settings_t settings{};
        settings.size = sizeof(settings);
        // CEF runs its UI thread by itself, which leaves the test thread free to block until a
        // result arrives.
        settings.multi_threaded_message_loop = 1;
        ASSERT_EQ(cef_initialize(nullptr, &settings, nullptr, nullptr), 1);
        m_slot = std::make_shared<PendingProbeSlot>();
    }
    void TearDown() override { cef_shutdown(); }

    // Returns whether the check started, not how it ended: the outcome comes later through the
    // callback. Without the slot, nothing can cancel the check.
    bool check(const std::string& address, bool with_slot = true) {
        return on_ui([&] {
            return start_check(
                address,
                [this](const ConnectivityResult& result) {
                    std::lock_guard lock(m_mutex);
                    m_results.push_back(result);
                    // Gathered over all replies, so a single one on another thread leaves the flag
                    // false for the rest of the test.
                    m_replies_on_ui &= cef_currently_on(TID_UI) == 1;
                    m_result_arrived.notify_all();
                },
                with_slot ? m_slot : nullptr);
        });
    }

    // Waits for at least `count` results and returns a copy of all that have arrived. A timeout
    // fails the test but does not stop it, so the list can be shorter than asked for and callers
    // must not index it unchecked.
    std::vector<ConnectivityResult> wait_results(std::size_t count) {
        std::unique_lock lock(m_mutex);
        EXPECT_TRUE(m_result_arrived.wait_for(lock, 20s, [&] { return m_results.size() >= count; }))
            << "results so far: " << m_results.size();
        EXPECT_TRUE(m_replies_on_ui);
        return m_results;
    }

    ConnectivityResult one_result() {
        const auto results = wait_results(1);
        return results.empty() ? ConnectivityResult{} : results.front();
    }

    // Needed between checks within one test: wait_results(1) would otherwise return at once with
    // the result of the check before.
    void clear_results() {
        std::lock_guard lock(m_mutex);
        m_results.clear();
    }

    std::shared_ptr<PendingProbeSlot> m_slot;

private:
    std::mutex m_mutex;  // guards every field below
    std::condition_variable m_result_arrived;
    std::vector<ConnectivityResult> m_results;
    bool m_replies_on_ui = true;
};

TEST_F(ProbeTest, FollowsTheRedirectToWebAndConfirmsTheBaseUrl) {
    HttpTestServer server(redirecting_server(answer(200, R"({"Id":"x"})")));
    // An ideographic space in front, a plain one behind and no scheme: the result must repeat this
    // text unchanged as its address, while resolved_url holds the cleaned base URL.
    const std::string typed = fmt::format("\u3000 127.0.0.1:{} ", server.port());
    ASSERT_TRUE(check(typed));
    const ConnectivityResult result = one_result();
    EXPECT_EQ(result.address, typed);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.resolved_url, server.url());
    // The two HEAD requests are the redirect stage, which ends at /web/. Cutting that off leaves
    // the bare server, where the GET asks for the server info.
    EXPECT_EQ(request_lines(server),
              (std::vector<std::string>{"HEAD /", "HEAD /web/", "GET /System/Info/Public"}));
}

TEST_F(ProbeTest, KeepsThePathBeforeTheLastWeb) {
    HttpTestServer server([](const HttpRequest& request) {
        if (request.target == "/sub") {
            return HttpResponse::redirect("/sub/web/index.html", 301);
        }
        return answer(200, R"({"Id":"id"})");
    });
    ASSERT_TRUE(check(server.url("/sub")));
    const ConnectivityResult result = one_result();
    EXPECT_TRUE(result.success);
    // The redirect ends at /sub/web/index.html. The cut before /web leaves /sub, so the
    // confirmation is sent below that path and not to the root of the host.
    EXPECT_EQ(result.resolved_url, server.url("/sub"));
    EXPECT_EQ(request_lines(server).back(), "GET /sub/System/Info/Public");
}

TEST_F(ProbeTest, OnlyA200WithAServerInfoObjectSucceeds) {
    // This object is well formed and has a valid Id, but its padding alone is as long as the cap,
    // so its size is the only reason for it to fail.
    std::string large = R"({"Id":"x","Pad":")";
    large.append(k_max_info_body_bytes, 'a');
    large += "\"}";
    const struct {
        const char* name;
        HttpResponse info;
        bool success;
    } cases[] = {
        {"id", answer(200, R"({"Id":"x"})"), true},
        {"empty id", answer(200, R"({"Id":""})"), false},
        {"array", answer(200, R"([{"Id":"x"}])"), false},
        {"not found", answer(404, R"({"Id":"x"})"), false},
        {"other 2xx", answer(203, R"({"Id":"x"})"), false},
        {"trailing junk", answer(200, R"({"Id":"x"}})"), false},
        {"over the cap", answer(200, large), false},
        {"endless", HttpResponse{200, {}, "", HttpResponse::Kind::EndlessBody}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server(redirecting_server(c.info));
        // The leading space tells the two outcomes apart: a failed check returns the typed text
        // with the space, a successful one the base URL without it.
        const std::string typed = " " + server.url("/");
        clear_results();
        ASSERT_TRUE(check(typed));
        const ConnectivityResult result = one_result();
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.resolved_url, c.success ? server.url() : typed);
        EXPECT_EQ(result.address, typed);
    }
}

TEST_F(ProbeTest, AFailedCheckAnswersWithTheReceivedAddress) {
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    const int closed_port = closed.port();
    // The spaces, the missing scheme and the path would all change in a normalized base URL, so
    // the comparisons below show that a failure returns the text as received.
    const std::string typed = fmt::format(" 127.0.0.1:{}/sub ", closed_port);
    ASSERT_TRUE(check(typed));
    const ConnectivityResult result = one_result();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.address, typed);
    EXPECT_EQ(result.resolved_url, typed);
}

// A cancelled redirect stage has no final URL, so the confirmation goes to
// the host of the typed address; the check still ends with a result.
TEST_F(ProbeTest, CancelEndsAHangingRedirectStageWhichStillConfirmsTheHost) {
    HttpTestServer server([](const HttpRequest& request) {
        if (request.method == "HEAD") {
            return HttpResponse{200, {}, "", HttpResponse::Kind::NeverAnswer};
        }
        return answer(200, R"({"Id":"x"})");
    });
    ASSERT_TRUE(check(server.url("/sub/page")));
    // The HEAD request must have reached the server before the cancel, so that a stage already
    // under way is what gets cancelled.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    EXPECT_TRUE(m_slot->cancel_pending());
    const ConnectivityResult result = one_result();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.resolved_url, server.url());
    EXPECT_EQ(request_lines(server).back(), "GET /System/Info/Public");
    EXPECT_FALSE(m_slot->cancel_pending()) << "a delivered result empties the slot";
}

TEST_F(ProbeTest, ASecondCheckCancelsTheFirstAndBothAnswer) {
    HttpTestServer hanging([](const HttpRequest& request) {
        if (request.method == "HEAD") {
            return HttpResponse{200, {}, "", HttpResponse::Kind::NeverAnswer};
        }
        // The cancelled first check still goes on to its confirmation, and this 404 makes it end
        // as a failure.
        return answer(404, "");
    });
    HttpTestServer good(redirecting_server(answer(200, R"({"Id":"x"})")));
    const std::string first = hanging.url();
    const std::string second = good.url("/");
    ASSERT_TRUE(check(first));
    // Makes sure that the first check is hanging in its HEAD request when the second one takes
    // over the slot.
    ASSERT_TRUE(hanging.wait_for_requests(1, 20s));
    ASSERT_TRUE(check(second));
    auto results = wait_results(2);
    ASSERT_EQ(results.size(), 2u);
    // The two results may arrive in either order. Sorting by address puts the smaller one at index
    // 0, and comparing the two typed addresses then tells which result belongs to which check.
    std::sort(results.begin(), results.end(),
              [](const auto& a, const auto& b) { return a.address < b.address; });
    const auto& [first_result, second_result] =
        first < second ? std::tie(results[0], results[1]) : std::tie(results[1], results[0]);
    EXPECT_EQ(first_result.address, first);
    EXPECT_FALSE(first_result.success);
    EXPECT_EQ(second_result.address, second);
    EXPECT_TRUE(second_result.success);
    EXPECT_EQ(second_result.resolved_url, good.url());
}

TEST_F(ProbeTest, WithoutASlotTheCheckRunsButCannotBeCancelled) {
    HttpTestServer server(redirecting_server(answer(200, R"({"Id":"x"})")));
    ASSERT_TRUE(check(server.url(), /*with_slot=*/false));
    EXPECT_TRUE(one_result().success);
    // The check was never entered in the fixture's slot, so there is nothing to cancel.
    EXPECT_FALSE(m_slot->cancel_pending());
}

TEST_F(ProbeTest, NoCheckStartsOutsideTheUiThread) {
    bool replied = false;
    // Called directly on the test thread instead of through on_ui. The refusal shows in the return
    // value alone: the slot stays empty and the callback is not run.
    EXPECT_FALSE(start_check(
        "127.0.0.1:1", [&](const ConnectivityResult&) { replied = true; }, m_slot));
    EXPECT_FALSE(m_slot->cancel_pending());
    EXPECT_FALSE(replied);
}

}  // namespace
}  // namespace crv::corvanta
