// The server reachability probe: the module's public header.
//
// A check normalizes the typed address, sends HEAD to it following
// redirects, derives the server's base URL from where it ended, confirms it
// with GET "{base}/System/Info/Public" and reports one result.
//
// Threading: call `start_check` on the CEF UI thread; the reply hook runs
// there too, once per started check. `PendingProbeSlot` may be used from any
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_urlrequest_capi.h"

namespace crv::corvanta {

// What the page is told: "serverConnectivityResult" with these as its
// arguments 0, 1 and 2.
struct ConnectivityResult {
    std::string address;  // exactly as the page sent it
    bool success = false;
    std::string resolved_url;  // the base URL on success, else `address` again
};

using ReplyHook = std::function<void(const ConnectivityResult&)>;

// A public system-info document is a few kilobytes; a longer confirmation
// body is cut short and fails the check, so an endless answer cannot grow
// without bound.
inline constexpr std::size_t k_max_info_body_bytes = 1024 * 1024;

// The redirect-stage request of the most recent check, so that a new check
// or the user can cancel it. Every delivered result empties it.
class PendingProbeSlot {
public:
    // Keeps `request`, releasing whatever was held before.
    void store(cef_cpp::Ref<cef_urlrequest_t> request);
    // Empties the slot, releasing what it held.
    void clear();
    // Empties the slot and cancels what it held. False when it was empty.
    bool cancel_pending();

private:
    std::mutex m_mutex;  // guards m_request
    cef_cpp::Ref<cef_urlrequest_t> m_request;
};

// Starts a check of `address` (UI thread). Cancels the request pending in
// `slot` first, then records the new one there; `slot` may be null before the
// application context exists (the check then cannot be cancelled). Returns
// false when the first request could not be started: no result follows.
bool start_check(const std::string& address, ReplyHook reply,
                 std::shared_ptr<PendingProbeSlot> slot);

}  // namespace crv::corvanta
