// The two stages of a check. Every URL-request callback runs on the UI thread
// that started the check; the probe's mutex is taken all the same because the
// record is shared by the clients of both stages, and it is never held while
// calling into CEF or the reply hook.
#include "corvanta/probe.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "corvanta/address.h"
#include "corvanta/base_url.h"
#include "corvanta/server_info.h"
#include "include/capi/cef_auth_callback_capi.h"
#include "include/capi/cef_request_capi.h"
#include "include/capi/cef_response_capi.h"

namespace crv::corvanta {

namespace {

class ServerProbe {
public:
    ServerProbe(std::string address, std::string url, ReplyHook reply,
                std::shared_ptr<PendingProbeSlot> slot)
        : m_slot(std::move(slot)),
          m_current_url(std::move(url)),
          m_address(std::move(address)),
          m_reply(std::move(reply)) {}

    bool confirming() const {
        std::lock_guard lock(m_mutex);
        return m_confirming;
    }

    std::string current_url() const {
        std::lock_guard lock(m_mutex);
        return m_current_url;
    }

    void enter_confirmation(std::string base_url) {
        std::lock_guard lock(m_mutex);
        m_current_url = std::move(base_url);
        m_confirming = true;
    }

    // False when the body outgrew its cap; it is then dropped.
    bool append_body(const void* data, std::size_t length) {
        std::lock_guard lock(m_mutex);
        if (m_body_too_large || m_body.size() + length > k_max_info_body_bytes) {
            m_body_too_large = true;
            m_body.clear();
            return false;
        }
        m_body.append(static_cast<const char*>(data), length);
        return true;
    }

    // The body, unless it outgrew its cap.
    std::optional<std::string> body() const {
        std::lock_guard lock(m_mutex);
        return m_body_too_large ? std::nullopt : std::optional(m_body);
    }

    // Sends the result once, then empties the pending slot whatever check
    // its request belongs to.
    void finish(bool success) {
        ReplyHook reply;
        ConnectivityResult result;
        {
            std::lock_guard lock(m_mutex);
            reply = std::exchange(m_reply, nullptr);
            result = {m_address, success, success ? m_current_url : m_address};
        }
        if (reply) {
            reply(result);
        }
        if (m_slot) {
            m_slot->clear();
        }
    }

private:
    const std::shared_ptr<PendingProbeSlot> m_slot;

    mutable std::mutex m_mutex;  // guards every field below
    std::string m_current_url;
    bool m_confirming = false;
    std::string m_body;
    bool m_body_too_large = false;
    const std::string m_address;
    ReplyHook m_reply;  // one-shot: emptied when the result is sent
};

void on_redirect_stage_complete(const std::shared_ptr<ServerProbe>& probe,
                                cef_urlrequest_t* request);
void on_confirmation_complete(const std::shared_ptr<ServerProbe>& probe,
                              cef_urlrequest_t* request);

// One per request; holds the probe for as long as CEF holds the client.
class ProbeClient : public cef_cpp::RefCounted<cef_urlrequest_client_t> {
public:
    explicit ProbeClient(std::shared_ptr<ServerProbe> shared_probe)
        : m_probe(std::move(shared_probe)) {
        // Every slot owns the reference to the request it is handed.
        api.on_request_complete = [](cef_urlrequest_client_t* s,
                                     cef_urlrequest_t* request) CEF_CALLBACK {
            const auto owned = cef_cpp::Ref<cef_urlrequest_t>::adopt(request);
            const auto& probe = of(s)->m_probe;
            if (probe->confirming()) {
                on_confirmation_complete(probe, request);
            } else {
                on_redirect_stage_complete(probe, request);
            }
        };
        api.on_upload_progress = [](cef_urlrequest_client_t*, cef_urlrequest_t* request, int64_t,
                                    int64_t) CEF_CALLBACK { cef_cpp::release(request); };
        api.on_download_progress = [](cef_urlrequest_client_t*, cef_urlrequest_t* request,
                                      int64_t, int64_t) CEF_CALLBACK { cef_cpp::release(request); };
        api.on_download_data = [](cef_urlrequest_client_t* s, cef_urlrequest_t* request,
                                  const void* data, size_t length) CEF_CALLBACK {
            const auto owned = cef_cpp::Ref<cef_urlrequest_t>::adopt(request);
            const auto& probe = of(s)->m_probe;
            if (probe->confirming() && !probe->append_body(data, length)) {
                // Ends the transfer; its completion then fails the check.
                request->cancel(request);
            }
        };
        // No credentials are ever sent: the server's refusal stands.
        api.get_auth_credentials = [](cef_urlrequest_client_t*, int, const cef_string_t*, int,
                                      const cef_string_t*, const cef_string_t*,
                                      cef_auth_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(callback);
            return 0;
        };
    }

private:
    static ProbeClient* of(cef_urlrequest_client_t* s) { return cef_cpp::self<ProbeClient>(s); }
    const std::shared_ptr<ServerProbe> m_probe;
};

cef_cpp::Ref<cef_urlrequest_t> start_request(const char* method, const std::string& url,
                                             const std::shared_ptr<ServerProbe>& probe) {
    cef_request_t* request = cef_request_create();
    request->set_url(request, cef_cpp::String(url).get());
    request->set_method(request, cef_cpp::String(method).get());
    return cef_cpp::Ref<cef_urlrequest_t>::adopt(
        cef_urlrequest_create(request, &cef_cpp::make<ProbeClient>(probe)->api, nullptr));
}

void on_redirect_stage_complete(const std::shared_ptr<ServerProbe>& probe,
                                cef_urlrequest_t* request) {
    // The status is not examined: an unreachable server, an HTTP error and a
    // cancel all go on to the confirmation with the address as it stands.
    std::string url = probe->current_url();
    if (auto response = cef_cpp::Ref<cef_response_t>::adopt(request->get_response(request))) {
        std::string final_url = cef_cpp::take_utf8(response->get_url(response.get()));
        if (!final_url.empty()) {
            url = std::move(final_url);
        }
    }
    const std::string base_url = derive_base_url(url);
    probe->enter_confirmation(base_url);
    // The confirmation request is not kept: it cannot be cancelled.
    if (!start_request("GET", fmt::format("{}/System/Info/Public", base_url), probe)) {
        probe->finish(false);
    }
}

void on_confirmation_complete(const std::shared_ptr<ServerProbe>& probe,
                              cef_urlrequest_t* request) {
    bool success = request->get_request_status(request) == UR_SUCCESS;
    if (success) {
        auto response = cef_cpp::Ref<cef_response_t>::adopt(request->get_response(request));
        success = response && response->get_status(response.get()) == 200;
    }
    if (success) {
        const std::optional<std::string> body = probe->body();
        success = body && is_server_info(*body);
    }
    probe->finish(success);
}

}  // namespace

bool start_check(const std::string& address, ReplyHook reply,
                 std::shared_ptr<PendingProbeSlot> slot) {
    if (slot) {
        slot->cancel_pending();
    }
    const std::string url = normalize_address(address);
    auto probe = std::make_shared<ServerProbe>(address, url, std::move(reply), slot);
    auto request = start_request("HEAD", url, probe);
    if (!request) {
        return false;
    }
    if (slot) {
        slot->store(std::move(request));
    }
    return true;
}

}  // namespace crv::corvanta
