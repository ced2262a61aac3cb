// The transport of URL requests over WinHTTP, in its blocking form on the
// request's own thread, following redirects itself so that the final URL is
// known. A cancel (or the runtime's shutdown) is noticed by a watcher that
// closes the request handle, which ends a blocking call at once.
#include <windows.h>

#include <shlwapi.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_text.h"
#include "cef/src/runtime/url_transfer.h"

namespace cef_runtime {

namespace {

using namespace std::chrono_literals;

// How often the watcher looks at the cancel flag.
constexpr auto kCancelCheck = 20ms;
constexpr int kMaxRedirects = 20;
constexpr DWORD kReadChunk = 64 * 1024;

class Handle {
public:
    explicit Handle(HINTERNET handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (m_handle != nullptr) {
            WinHttpCloseHandle(m_handle);
        }
    }
    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

// Closes the request handle once the transfer should stop; the transfer
// thread then finds its blocking call failed and the handle gone.
class Watcher {
public:
    Watcher(const Transfer& transfer, HINTERNET request)
        : m_thread([this, &transfer, request] { watch(transfer, request); }) {}
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    // Ends the watch; true when the watcher closed the handle.
    bool finish() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_one();
        m_thread.join();
        return m_closed;
    }

private:
    void watch(const Transfer& transfer, HINTERNET request) {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            m_changed.wait_for(lock, kCancelCheck);
            if (!m_done && transfer.should_stop()) {
                WinHttpCloseHandle(request);
                m_closed = true;
                return;
            }
        }
    }

    std::mutex m_mutex;  // guards m_done and m_closed
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_closed = false;
    std::thread m_thread;
};

std::wstring component(const wchar_t* text, DWORD length) {
    return text != nullptr ? std::wstring(text, length) : std::wstring();
}

std::optional<std::wstring> query_header(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                            WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return std::nullopt;
    }
    value.resize(size / sizeof(wchar_t));
    return value;
}

int query_status(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return 0;
    }
    return static_cast<int>(status);
}

// A redirect's target, resolved against the URL that answered with it.
std::optional<std::wstring> redirect_target(const std::wstring& base, const std::wstring& location) {
    DWORD size = 0;
    wchar_t probe = 0;
    UrlCombineW(base.c_str(), location.c_str(), &probe, &size, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring combined(size, L'\0');
    if (FAILED(UrlCombineW(base.c_str(), location.c_str(), combined.data(), &size, 0))) {
        return std::nullopt;
    }
    combined.resize(size);
    return combined;
}

bool is_redirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// One request to one URL: connection, request and the watcher over it.
class Exchange {
public:
    Exchange(const Transfer& transfer, HINTERNET session, const std::wstring& url, const std::wstring& method) {
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof(parts);
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (WinHttpCrackUrl(url.c_str(), 0, 0, &parts) == FALSE ||
            (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
            return;
        }
        const std::wstring host = component(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring target = component(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              component(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (target.empty()) {
            target = L"/";
        }
        m_connection = std::make_unique<Handle>(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
        if (!*m_connection) {
            return;
        }
        m_request = WinHttpOpenRequest(m_connection->get(), method.c_str(), target.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
        if (m_request == nullptr) {
            return;
        }
        // Redirects are followed here, one request each, so the final URL is known.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(m_request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
        m_watcher.emplace(transfer, m_request);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() { cancelled(); }

    HINTERNET request() const { return m_request; }

    // Ends the watch and closes the request; true when the watcher had to
    // close it because the transfer was to stop.
    bool cancelled() {
        if (m_request == nullptr) {
            return false;
        }
        const bool closed = m_watcher && m_watcher->finish();
        m_watcher.reset();
        if (!closed) {
            WinHttpCloseHandle(m_request);
        }
        m_request = nullptr;
        return closed;
    }

private:
    std::unique_ptr<Handle> m_connection;
    HINTERNET m_request = nullptr;
    std::optional<Watcher> m_watcher;
};

// Reads the body to its end; false when reading failed.
bool read_body(const Transfer& transfer, HINTERNET request) {
    std::vector<char> buffer(kReadChunk);
    for (;;) {
        DWORD read = 0;
        if (WinHttpReadData(request, buffer.data(), kReadChunk, &read) == FALSE) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        transfer.deliver(buffer.data(), read);
    }
}

}  // namespace

void prepare_transport() {}

void perform_transfer(const Transfer& transfer, const std::string& url, const std::string& method) {
    Handle session(WinHttpOpen(L"velinor-desktop", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    std::wstring current = crv::to_wide(url);
    std::wstring verb = crv::to_wide(method);
    cef_urlrequest_status_t status = UR_FAILED;
    int http_status = 0;
    for (int redirects = 0; session; ++redirects) {
        Exchange exchange(transfer, session.get(), current, verb);
        if (exchange.request() == nullptr ||
            WinHttpSendRequest(exchange.request(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                               0) == FALSE ||
            WinHttpReceiveResponse(exchange.request(), nullptr) == FALSE) {
            status = exchange.cancelled() ? UR_CANCELED : UR_FAILED;
            http_status = 0;
            break;
        }
        http_status = query_status(exchange.request());
        const std::optional<std::wstring> location = query_header(exchange.request(), WINHTTP_QUERY_LOCATION);
        if (is_redirect(http_status) && location && redirects < kMaxRedirects) {
            if (const std::optional<std::wstring> next = redirect_target(current, *location)) {
                current = *next;
                // After a 303, and a 301 or 302 to a POST, the next request only reads.
                if (http_status == 303 || ((http_status == 301 || http_status == 302) && verb == L"POST")) {
                    verb = L"GET";
                }
                continue;
            }
        }
        const bool complete = verb == L"HEAD" || read_body(transfer, exchange.request());
        status = exchange.cancelled() ? UR_CANCELED : complete ? UR_SUCCESS
                                                               : UR_FAILED;
        break;
    }
    transfer.complete(status, http_status, crv::to_utf8(current));
}

}  // namespace cef_runtime
