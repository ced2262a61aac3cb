// URL requests: one transfer thread per request, whose news (body pieces,
// completion) is posted to the thread that created the request. The
// platform's transport (url_transfer.h) moves the bytes.
//
// Lock order: NetworkThreads::m_mutex and UrlRequest::m_mutex are never held
// together, and neither is held while calling into the program.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/worker_thread.h"
#include "include/capi/cef_urlrequest_capi.h"
#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/url_transfer.h"

namespace cef_runtime {

namespace {

using cef_cpp::make_userfree;

// The request a program fills in before starting a transfer. Its fields can change at any time, so
// getters and setters lock, unlike those of the read-only request used for custom schemes.
class MutableRequest : public cef_cpp::RefCounted<cef_request_t> {
public:
    MutableRequest() {
        api.is_read_only = [](cef_request_t*) { return 0; };
        api.get_url = [](cef_request_t* s) { return make_userfree(of(s)->get().first); };
        api.get_method = [](cef_request_t* s) { return make_userfree(of(s)->get().second); };
        api.set_url = [](cef_request_t* s, const cef_string_t* url) {
            std::lock_guard lock(of(s)->m_mutex);
            of(s)->m_url = cef_cpp::to_utf8(url);
        };
        api.set_method = [](cef_request_t* s, const cef_string_t* method) {
            std::lock_guard lock(of(s)->m_mutex);
            of(s)->m_method = cef_cpp::to_utf8(method);
        };
    }

    // (URL, method)
    std::pair<std::string, std::string> get() const {
        // Copies both fields under one lock, so the caller gets a matching pair and holds nothing
        // that a later setter could change.
        std::lock_guard lock(m_mutex);
        return {m_url, m_method};
    }

private:
    static MutableRequest* of(cef_request_t* s) { return cef_cpp::self<MutableRequest>(s); }
    mutable std::mutex m_mutex;  // guards m_url and m_method
    std::string m_url;
    std::string m_method = "GET";
};

// The last answer of a transfer; immutable once handed out.
class UrlResponse : public cef_cpp::RefCounted<cef_response_t> {
public:
    UrlResponse(int status, std::string url) : m_status(status), m_url(std::move(url)) {
        api.get_status = [](cef_response_t* s) { return of(s)->m_status; };
        // `Transfer::complete` hands over only a status and a URL, so the three text fields answer
        // with an empty string.
        api.get_status_text = [](cef_response_t*) { return make_userfree(""); };
        api.get_mime_type = [](cef_response_t*) { return make_userfree(""); };
        api.get_charset = [](cef_response_t*) { return make_userfree(""); };
        api.get_url = [](cef_response_t* s) { return make_userfree(of(s)->m_url); };
    }

private:
    static UrlResponse* of(cef_response_t* s) { return cef_cpp::self<UrlResponse>(s); }
    const int m_status;
    const std::string m_url;
};

// Shared between the program and the transfer thread. The status is UR_IO_PENDING and the response
// empty until `Transfer::complete` calls `finish`. The request and client references are fixed at
// construction and can be read without the lock.
class UrlRequest : public cef_cpp::RefCounted<cef_urlrequest_t> {
public:
    UrlRequest(cef_cpp::Ref<cef_request_t> request, cef_cpp::Ref<cef_urlrequest_client_t> client)
        : m_request(std::move(request)), m_client(std::move(client)) {
        api.get_request = [](cef_urlrequest_t* s) { return of(s)->m_request.share(); };
        api.get_client = [](cef_urlrequest_t* s) { return of(s)->m_client.share(); };
        api.get_request_status = [](cef_urlrequest_t* s) {
            std::lock_guard lock(of(s)->m_mutex);
            return of(s)->m_status;
        };
        api.get_response = [](cef_urlrequest_t* s) {
            std::lock_guard lock(of(s)->m_mutex);
            return of(s)->m_response.share();
        };
        api.cancel = [](cef_urlrequest_t* s) {
            // Only raises a flag: `should_stop` reports it to the transport, and `complete` turns
            // the outcome into UR_CANCELED. Neither the thread nor the client is touched here.
            of(s)->m_cancelled.store(true, std::memory_order_relaxed);
        };
    }

    // Relaxed order is enough, because the flag publishes no other data.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Borrowed: the pointer is valid only while the caller keeps this request referenced, as the
    // posted closures do.
    cef_urlrequest_client_t* client() const { return m_client.get(); }

    // Called on the transfer thread while the program may be polling, so both fields change under
    // one lock.
    void finish(cef_urlrequest_status_t status, cef_cpp::Ref<cef_response_t> response) {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_response = std::move(response);
    }

private:
    static UrlRequest* of(cef_urlrequest_t* s) { return cef_cpp::self<UrlRequest>(s); }

    const cef_cpp::Ref<cef_request_t> m_request;
    const cef_cpp::Ref<cef_urlrequest_client_t> m_client;
    std::atomic<bool> m_cancelled{false};  // set by any thread, read by the transfer thread
    mutable std::mutex m_mutex;            // guards m_status and m_response
    cef_urlrequest_status_t m_status = UR_IO_PENDING;
    cef_cpp::Ref<cef_response_t> m_response;
};

// The transfer threads. A finished thread is joined when the next request
// starts; one still running at exit stops at its next progress check once the
// runtime has shut down.
class NetworkThreads {
public:
    static NetworkThreads& the() {
        // Never destroyed, so a transfer thread that outlives static destruction still finds a
        // valid mutex and list.
        static NetworkThreads* threads = new NetworkThreads();
        return *threads;
    }

    // Reaps finished threads, then starts one for `body`. Without the first step the map would
    // gain an entry with every request.
    void start(std::function<void()> body) {
        std::vector<crv::WorkerThread> finished;
        {
            std::lock_guard lock(m_mutex);
            // A listed thread has already run its body, so joining it is short. The threads are
            // moved out to be joined without the lock, leaving other threads free to record that
            // they finished.
            for (const int id : m_finished) {
                finished.push_back(std::move(m_threads[id]));
                m_threads.erase(id);
            }
            m_finished.clear();
        }
        for (auto& thread : finished) {
            if (const auto error = thread.join()) {
                crv::fatal("URL request thread ended with an exception: " + *error);
            }
        }
        // Held until the entry is in the map. A body that ends at once waits for this lock before
        // listing its id, so a listed id always has its thread in `m_threads`.
        std::lock_guard lock(m_mutex);
        const int id = m_next_id++;
        m_threads.emplace(id, crv::WorkerThread("cef-net", [this, id, body = std::move(body)] {
                              body();
                              std::lock_guard finished_lock(m_mutex);
                              m_finished.push_back(id);
                          }));
    }

private:
    std::mutex m_mutex;  // guards every field below
    std::map<int, crv::WorkerThread> m_threads;
    std::vector<int> m_finished;
    int m_next_id = 1;
};

UrlRequest* impl_of(const Transfer& transfer) { return cef_cpp::self<UrlRequest>(transfer.request.get()); }

}  // namespace

bool Transfer::should_stop() const { return impl_of(*this)->cancelled() || !Runtime::the().running(); }

void Transfer::deliver(const char* data, std::size_t size) const {
    // The work runs later on another thread, so the piece is copied: `data` need only last for
    // this call. The captured reference keeps the request, and through it the client, alive until
    // then.
    Runtime::the().post(origin, [request = request, piece = std::string(data, size)] {
        auto* impl = cef_cpp::self<UrlRequest>(request.get());
        if (impl->client()->on_download_data != nullptr) {
            // `share` passes the client a reference of its own; the closure still holds the one it
            // captured.
            impl->client()->on_download_data(impl->client(), request.share(), piece.data(), piece.size());
        }
    });
}

void Transfer::complete(cef_urlrequest_status_t status, int http_status, const std::string& final_url) const {
    cef_cpp::Ref<cef_response_t> response;
    if (http_status != 0) {
        response = cef_cpp::Ref<cef_response_t>::adopt(&cef_cpp::make<UrlResponse>(http_status, final_url)->api);
    }
    // Checked at the end as well, so a cancel that arrives after the transport's last check still
    // decides the status. The response, if there is one, is kept.
    if (impl_of(*this)->cancelled()) {
        status = UR_CANCELED;
    }
    // Stored before the completion is posted, so `on_request_complete` finds the final status and
    // response. If the runtime has stopped, the post is refused and the client is not called, but
    // the outcome can still be read.
    impl_of(*this)->finish(status, std::move(response));
    Runtime::the().post(origin, [request = request] {
        auto* impl = cef_cpp::self<UrlRequest>(request.get());
        if (impl->client()->on_request_complete != nullptr) {
            impl->client()->on_request_complete(impl->client(), request.share());
        }
    });
}

}  // namespace cef_runtime

extern "C" {

cef_request_t* cef_request_create(void) {
    return &cef_cpp::make<cef_runtime::MutableRequest>()->api;
}

cef_urlrequest_t* cef_urlrequest_create(cef_request_t* request, cef_urlrequest_client_t* client,
                                        cef_request_context_t* request_context) {
    using namespace cef_runtime;
    // Both references are adopted before the checks, so a refused call releases them as well.
    auto owned_request = cef_cpp::Ref<cef_request_t>::adopt(request);
    auto owned_client = cef_cpp::Ref<cef_urlrequest_client_t>::adopt(client);
    // News goes back to the calling thread, so that must be a runtime thread; elsewhere the id is
    // -1 and the call returns null.
    const int origin = TaskRunner::current_thread_id();
    if (request == nullptr || client == nullptr || request_context != nullptr || origin < 0 ||
        !Runtime::the().running()) {
        return nullptr;
    }
    static std::once_flag transport_ready;
    // Requests can be created on several runtime threads at once; `call_once` makes the others
    // wait until the transport is ready.
    std::call_once(transport_ready, prepare_transport);
    // The URL and method are copied here, so changing the request later does not affect the
    // running transfer.
    const std::string url = cef_cpp::take_utf8(request->get_url(request));
    const std::string method = cef_cpp::take_utf8(request->get_method(request));
    auto made = cef_cpp::Ref<cef_urlrequest_t>::adopt(
        &cef_cpp::make<UrlRequest>(std::move(owned_request), std::move(owned_client))->api);
    Transfer transfer{made, static_cast<cef_thread_id_t>(origin)};
    // The transfer may finish before this function returns, but its news is queued on the calling
    // runtime thread, so no callback runs until the current work item there has ended.
    NetworkThreads::the().start([transfer, url, method] { perform_transfer(transfer, url, method); });
    // Hands this reference to the caller. The transfer holds its own, so the caller may release
    // the request early without ending it.
    return made.leak();
}

}  // extern "C"
