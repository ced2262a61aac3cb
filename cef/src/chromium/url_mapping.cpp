/*
 * Translates URLs both ways by moving the custom scheme's name into the host, between the real
 * host and a fixed ending. to_engine and to_program undo each other on the same scheme list, and
 * request_patterns builds its wildcards from the same parts, so a change to the host form must be
 * made in all three.
 */
#include "cef/src/chromium/url_mapping.h"

namespace cef_runtime::chromium {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kSuffix = ".invalid";

}  // namespace

std::string UrlMapping::to_engine(const std::string& url) const {
    for (const std::string& scheme : m_schemes) {
        const std::string prefix = scheme + "://";
        if (!url.starts_with(prefix)) {
            continue;
        }
        const std::size_t host_end = url.find_first_of("/?#", prefix.size());
        const std::string host = url.substr(prefix.size(), host_end - prefix.size());
        if (host.empty()) {
            return url;
        }
        const std::string rest = host_end == std::string::npos ? "/" : url.substr(host_end);
        return std::string(kHttps) + host + "." + scheme + std::string(kSuffix) +
               (rest.front() == '/' ? rest : "/" + rest);
    }
    return url;
}

std::string UrlMapping::to_program(const std::string& url) const {
    if (!url.starts_with(kHttps)) {
        return url;
    }
    const std::size_t host_end = url.find_first_of("/?#:", kHttps.size());
    const std::string host = url.substr(kHttps.size(), host_end - kHttps.size());
    for (const std::string& scheme : m_schemes) {
        const std::string ending = "." + scheme + std::string(kSuffix);
        // The strict size test leaves a bare ".app.invalid" unchanged, since no host would remain.
        if (host.size() > ending.size() && host.ends_with(ending)) {
            const std::string rest = host_end == std::string::npos ? "" : url.substr(host_end);
            return scheme + "://" + host.substr(0, host.size() - ending.size()) + rest;
        }
    }
    return url;
}

std::vector<std::string> UrlMapping::request_patterns() const {
    std::vector<std::string> patterns;
    for (const std::string& scheme : m_schemes) {
        patterns.push_back(std::string(kHttps) + "*." + scheme + std::string(kSuffix) + "/*");
    }
    return patterns;
}

}  // namespace cef_runtime::chromium
