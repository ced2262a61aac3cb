/*
 * Decides which URLs reach the player by splitting the text into scheme and rest and testing both.
 * checked_stream_url asks stream_url_for_player and, on a refusal, logs the scheme that
 * url_scheme_for_log prepares. The splitting helpers return views into the caller's text; new
 * strings are built for an accepted URL and for the log.
 */
#include "mpv/stream_url.h"

#include <algorithm>

#include "logging/logging.h"

namespace crv::mpv {

namespace {

constexpr std::size_t kMaxLoggedScheme = 16;

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_scheme_char(char c) {
    return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The scheme before the first ':', or empty when the text does not start
// with one.
std::string_view scheme_of(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(url.front())) {
        return {};
    }
    const std::string_view scheme = url.substr(0, colon);
    // A path such as "a/b:c" yields no scheme, since '/' is not a scheme character.
    return std::all_of(scheme.begin(), scheme.end(), is_scheme_char) ? scheme : std::string_view();
}

// Only `text` is folded, so `lower_case` must already be in lower case.
bool equals_lower(std::string_view text, std::string_view lower_case) {
    return text.size() == lower_case.size() &&
           std::equal(text.begin(), text.end(), lower_case.begin(), [](char a, char b) { return lower(a) == b; });
}

// The host of "//[user@]host[:port]..." after the scheme's colon.
std::string_view host_of(std::string_view rest) {
    if (!rest.starts_with("//")) {
        return {};
    }
    // "//u@h:80/p" gives "u@h:80". Without a delimiter the count is huge and substr stops at the
    // end of the text.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // An IPv6 address contains colons itself, so it is cut at its bracket: "[::1]:80" gives
    // "[::1]".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

std::optional<std::string> stream_url_for_player(std::string_view url) {
    // Spaces and control characters have no place in a stream URL; libmpv
    // would read a padded " file:..." as a path.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            // As a signed char, a UTF-8 byte above 0x7F would be negative and count as a control
            // character.
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte == 0x7F;
        })) {
        return std::nullopt;
    }
    const std::string_view scheme = scheme_of(url);
    if (!equals_lower(scheme, "http") && !equals_lower(scheme, "https")) {
        return std::nullopt;
    }
    const std::string_view rest = url.substr(scheme.size());
    // `rest` still begins with the colon that scheme_of found, so skipping one character stays
    // within the text.
    const std::string_view host = host_of(rest.substr(1));
    if (host.empty() || host == "[]") {
        return std::nullopt;
    }
    std::string result(scheme.size() == 4 ? "http" : "https");
    result += rest;
    return result;
}

std::string url_scheme_for_log(std::string_view url) {
    const std::string_view scheme = scheme_of(url);
    if (scheme.empty()) {
        return "none";
    }
    std::string text;
    for (const char c : scheme.substr(0, kMaxLoggedScheme)) {
        text += lower(c);
    }
    return scheme.size() > kMaxLoggedScheme ? text + "..." : text;
}

std::optional<std::string> checked_stream_url(std::string_view label, std::string_view url) {
    std::optional<std::string> stream = stream_url_for_player(url);
    if (!stream) {
        CRV_WARN("mpv", "{}: refused a URL of scheme {}; only http and https streams are opened", label,
                 url_scheme_for_log(url));
    }
    return stream;
}

}  // namespace crv::mpv
