// One URL request's transfer, between the shared request objects
// (urlrequest.cpp) and the transport of the platform (urlrequest_curl.cpp,
// urlrequest_winhttp.cpp). The transport runs on the request's own thread,
// follows redirects, hands each piece of the body on and reports the end.
#pragma once

#include <cstddef>
#include <string>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_task_capi.h"
#include "include/capi/cef_urlrequest_capi.h"

namespace cef_runtime {

struct Transfer {
    cef_cpp::Ref<cef_urlrequest_t> request;  // keeps the request alive until completion
    cef_thread_id_t origin;

    // The request was cancelled or the runtime shut down: stop at once.
    bool should_stop() const;
    // Posts a piece of the body to the thread that created the request.
    void deliver(const char* data, std::size_t size) const;
    // Records the outcome and posts the completion. `http_status` 0 means no
    // answer arrived (no response object); a cancelled request always ends
    // as cancelled.
    void complete(cef_urlrequest_status_t status, int http_status, const std::string& final_url) const;
};

// Once per process, before the first transfer.
void prepare_transport();

// Performs the request; ends with exactly one `complete`.
void perform_transfer(const Transfer& transfer, const std::string& url, const std::string& method);

}  // namespace cef_runtime
