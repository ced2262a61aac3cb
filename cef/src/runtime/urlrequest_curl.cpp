// The transport of URL requests over libcurl.
#include <curl/curl.h>

#include "cef/src/runtime/url_transfer.h"

namespace cef_runtime {

namespace {

// Runs one blocking libcurl transfer on the calling thread and reports back through the Transfer.
// Body chunks flow through on_body to deliver while curl_easy_perform runs, and on_progress polls
// should_stop in between. Once a handle exists, the curl result code picks the status, and
// complete is called once, last, with the HTTP status and final URL.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<const Transfer*>(user)->deliver(data, size * count);
    return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const Transfer*>(user)->should_stop() ? 1 : 0;
}

}  // namespace

void prepare_transport() { curl_global_init(CURL_GLOBAL_DEFAULT); }

void perform_transfer(const Transfer& transfer, const std::string& url, const std::string& method) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        transfer.complete(UR_FAILED, 0, url);
        return;
    }
    // No fail-on-error option is set, so a 404 still ends as CURLE_OK and is reported as
    // UR_SUCCESS with 404.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl skips the progress callback unless NOPROGRESS is 0; without it a cancel would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    const cef_urlrequest_status_t status = code == CURLE_OK                    ? UR_SUCCESS
                                           : code == CURLE_ABORTED_BY_CALLBACK ? UR_CANCELED
                                                                               : UR_FAILED;
    long http_status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
    const char* final_url = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final_url);
    // Copied before cleanup, because curl owns the string behind final_url and frees it with the
    // handle.
    const std::string reported_url = final_url != nullptr ? final_url : url;
    curl_easy_cleanup(curl);
    transfer.complete(status, static_cast<int>(http_status), reported_url);
}

}  // namespace cef_runtime
