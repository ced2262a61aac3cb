// URL requests against real HTTP servers on 127.0.0.1.
#include <fmt/format.h>

#include <future>
#include <memory>

#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_response_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_urlrequest_capi.h"
#include "tests/support/closed_port.h"
#include "tests/support/http_test_server.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using crv::test::ClosedPort;
using crv::test::HttpRequest;
using crv::test::HttpResponse;
using crv::test::HttpTestServer;
using namespace std::chrono_literals;

// Defaults matter for requests that end without a response: http_status then stays 0 and final_url
// stays empty. all_on_ui starts true and is and-ed in each callback, so one call on another thread
// turns it false for good.
struct Outcome {
    cef_urlrequest_status_t status = UR_UNKNOWN;
    bool has_response = false;
    int http_status = 0;
    std::string final_url;
    std::string body;
    bool all_on_ui = true;
    bool data_after_complete = false;
};

// Records what the runtime delivers and fulfils a promise on completion.
class RecordingClient : public cef_cpp::RefCounted<cef_urlrequest_client_t> {
public:
    RecordingClient() {
        api.on_download_data = [](cef_urlrequest_client_t* s, cef_urlrequest_t* request,
                                  const void* data, size_t length) CEF_CALLBACK {
            // The C API passes a reference along with the request pointer, so the callback must
            // give it back even though it does not use the request.
            cef_cpp::release(request);
            auto* self = of(s);
            self->m_outcome.all_on_ui &= cef_currently_on(TID_UI) == 1;
            self->m_outcome.data_after_complete |= self->m_completed;
            // The body may arrive in several pieces, so each is appended. The explicit length is
            // needed because the data is not a terminated string.
            self->m_outcome.body.append(static_cast<const char*>(data), length);
        };
        api.on_request_complete = [](cef_urlrequest_client_t* s,
                                     cef_urlrequest_t* request) CEF_CALLBACK {
            // Adopting the callback's reference keeps the request alive for the calls below and
            // drops it on return.
            const auto owned = cef_cpp::Ref<cef_urlrequest_t>::adopt(request);
            auto* self = of(s);
            self->m_completed = true;
            Outcome& out = self->m_outcome;
            out.all_on_ui &= cef_currently_on(TID_UI) == 1;
            out.status = request->get_request_status(request);
            auto response = cef_cpp::Ref<cef_response_t>::adopt(request->get_response(request));
            out.has_response = static_cast<bool>(response);
            // A request that never got an answer has no response object, and calling through the
            // null pointer would crash.
            if (response) {
                out.http_status = response->get_status(response.get());
                out.final_url = cef_cpp::take_utf8(response->get_url(response.get()));
            }
            // Fulfilled last, because set_value copies the outcome as it stands and the waiting
            // test sees just that copy. A promise takes one value; a second completion would throw
            // std::future_error here.
            self->m_done.set_value(out);
        };
    }
    // Can be called once per client, since get_future throws on a second call.
    std::future<Outcome> outcome() { return m_done.get_future(); }

private:
    static RecordingClient* of(cef_urlrequest_client_t* s) {
        return cef_cpp::self<RecordingClient>(s);
    }
    // TID_UI only.
    Outcome m_outcome;
    bool m_completed = false;
    std::promise<Outcome> m_done;
};

class UrlRequestTest : public RuntimeTest {
protected:
    // Starts a request on TID_UI; the returned request is owned by the test.
    cef_cpp::Ref<cef_urlrequest_t> start(const std::string& method, const std::string& url,
                                         std::future<Outcome>* outcome) {
        // The future is taken before the task is posted, because the create call hands the
        // client's reference to the runtime and this pointer should not be relied on afterwards.
        auto* client = cef_cpp::make<RecordingClient>();
        *outcome = client->outcome();
        // Carries the created pointer from TID_UI back to the test's thread.
        std::promise<cef_urlrequest_t*> made;
        auto made_future = made.get_future();
        // The task borrows the locals by reference, so this method must not return before the task
        // has run; waiting on made_future ensures that. Calling it on TID_UI would deadlock, as
        // the task could not start while its own thread waits.
        cef_post_task(TID_UI, make_task([&] {
                          cef_request_t* request = cef_request_create();
                          request->set_url(request, cef_cpp::String(url).get());
                          request->set_method(request, cef_cpp::String(method).get());
                          made.set_value(cef_urlrequest_create(request, &client->api, nullptr));
                      }));
        return cef_cpp::Ref<cef_urlrequest_t>::adopt(made_future.get());
    }

    // Consumes the future, so call it once per request. A completion missing after 20 s is
    // recorded as a test failure.
    static Outcome finish(std::future<Outcome>& outcome) {
        EXPECT_EQ(outcome.wait_for(20s), std::future_status::ready);
        return outcome.get();
    }
};

TEST_F(UrlRequestTest, FollowsRedirectsAndReportsTheFinalAnswerOnTheCreatingThread) {
    // Two hops lead to the answer: /start gives 301 to /middle, which gives 302 to /end?x=1, which
    // gives the 200. That makes the three requests counted at the end.
    HttpTestServer server([](const HttpRequest& request) {
        if (request.target == "/start") {
            return HttpResponse::redirect("/middle", 301);
        }
        if (request.target == "/middle") {
            return HttpResponse::redirect("/end?x=1", 302);
        }
        return HttpResponse{200, {}, "hello body", HttpResponse::Kind::Normal};
    });
    std::future<Outcome> outcome;
    auto request = start("GET", server.url("/start"), &outcome);
    ASSERT_TRUE(request);
    const Outcome out = finish(outcome);
    EXPECT_EQ(out.status, UR_SUCCESS);
    EXPECT_EQ(out.http_status, 200);
    // The reported URL is the last hop with its query, not the one the request was started with.
    EXPECT_EQ(out.final_url, server.url("/end?x=1"));
    EXPECT_EQ(out.body, "hello body");
    EXPECT_TRUE(out.all_on_ui);
    EXPECT_FALSE(out.data_after_complete);
    ASSERT_EQ(server.requests().size(), 3u);
}

TEST_F(UrlRequestTest, SendsTheMethodAndReportsHttpErrorsAsCompletedRequests) {
    // The handler supplies a body even for HEAD, so the empty body expected below shows that none
    // of it reaches the client.
    HttpTestServer server([](const HttpRequest&) {
        return HttpResponse{404, {}, "missing", HttpResponse::Kind::Normal};
    });
    std::future<Outcome> outcome;
    auto request = start("HEAD", server.url("/x"), &outcome);
    const Outcome out = finish(outcome);
    // The request status describes the exchange, not the answer: a 404 that arrives in full is
    // still UR_SUCCESS.
    EXPECT_EQ(out.status, UR_SUCCESS);
    EXPECT_EQ(out.http_status, 404);
    EXPECT_EQ(out.body, "");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "HEAD");
}

TEST_F(UrlRequestTest, AnUnreachableServerFailsWithoutAResponse) {
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    const int closed_port = closed.port();
    std::future<Outcome> outcome;
    auto request = start("GET", fmt::format("http://127.0.0.1:{}/", closed_port), &outcome);
    const Outcome out = finish(outcome);
    // With no connection there is no HTTP answer, so the status is UR_FAILED and get_response
    // yields null.
    EXPECT_EQ(out.status, UR_FAILED);
    EXPECT_FALSE(out.has_response);
}

TEST_F(UrlRequestTest, CancelEndsARequestTheServerNeverAnswers) {
    HttpTestServer server([](const HttpRequest&) {
        return HttpResponse{200, {}, "", HttpResponse::Kind::NeverAnswer};
    });
    std::future<Outcome> outcome;
    auto request = start("GET", server.url("/"), &outcome);
    // Waits until the server has seen the request, so that the cancel hits one in flight rather
    // than one not yet sent.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    // A zero wait only polls: it shows that the request has not completed by itself before the
    // cancel.
    EXPECT_EQ(outcome.wait_for(0s), std::future_status::timeout);
    request->cancel(request.get());
    const Outcome out = finish(outcome);
    EXPECT_EQ(out.status, UR_CANCELED);
    // The test still holds its own reference, so the request can be asked for its status after
    // completion.
    EXPECT_EQ(request->get_request_status(request.get()), UR_CANCELED);
}

TEST_F(UrlRequestTest, CreationOutsideARuntimeThreadFails) {
    // The start helper is bypassed because it would post the creation to TID_UI. Here the call
    // runs on the test's own thread and the null comes back directly, so no completion is awaited.
    auto* client = cef_cpp::make<RecordingClient>();
    cef_request_t* request = cef_request_create();
    request->set_url(request, cef_cpp::String("http://127.0.0.1:1/").get());
    EXPECT_EQ(cef_urlrequest_create(request, &client->api, nullptr), nullptr);
}

}  // namespace
}  // namespace cef_test
