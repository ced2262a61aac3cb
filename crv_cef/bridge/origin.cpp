/*
 * Decides whether a page message counts by reducing URLs to lower-cased origins and comparing them
 * whole. For the `web` layer, commits flow through WebOrigin, which remembers only where the
 * program's own navigations ended; `page_may_send` then compares the sender with that value. The
 * other layers are compared with one fixed origin. Whatever cannot be parsed yields no origin, and
 * no origin means refusal.
 */
#include "crv_cef/bridge/origin.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace crv::cef {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::uint16_t default_port(std::string_view scheme) {
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    // Zero stands for a scheme without a known default, which is how an `app` URL gets port 0.
    return 0;
}

bool valid_scheme(std::string_view scheme) {
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme.front())) != 0 &&
           std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
           });
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
    // Five digits at most keep the sum below 100000, so it cannot overflow before the range check:
    // 65535 passes, 65536 does not.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<Origin> origin_of(std::string_view url) {
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    Origin origin;
    origin.scheme = lower(url.substr(0, separator));
    if (!valid_scheme(origin.scheme)) {
        return std::nullopt;
    }
    std::string_view authority = url.substr(separator + 3);
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);  // user and password are not part of the origin
    }
    std::string_view host = authority;
    std::string_view port;
    // Colons inside brackets belong to an IPv6 address, so the port is sought only after the
    // closing one: "[::1]:8096" gives host "[::1]" and port 8096.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    origin.host = lower(host);
    origin.port = default_port(origin.scheme);
    // "host:" names no port, as in a browser.
    if (!port.empty()) {
        const std::optional<std::uint16_t> number = parse_port(port);
        if (!number) {
            return std::nullopt;
        }
        origin.port = *number;
    }
    return origin;
}

std::string origin_text(const std::optional<Origin>& origin) {
    if (!origin) {
        return "null";
    }
    // An http URL may name port 0 itself; only the scheme's default goes unsaid.
    if (origin->port == default_port(origin->scheme)) {
        return fmt::format("{}://{}", origin->scheme, origin->host);
    }
    return fmt::format("{}://{}:{}", origin->scheme, origin->host, origin->port);
}

bool started_by_program(cef_transition_type_t transition) {
    const auto bits = static_cast<std::uint32_t>(transition);
    // A history move is refused even when the direct-load bit is set as well.
    return (bits & TT_DIRECT_LOAD_FLAG) != 0 && (bits & TT_FORWARD_BACK_FLAG) == 0;
}

void WebOrigin::on_committed(std::string_view url, cef_transition_type_t transition) {
    // Returning early leaves the stored origin as it was, so a page that navigates itself to
    // another server no longer matches it.
    if (!started_by_program(transition)) {
        return;
    }
    std::optional<Origin> reached = origin_of(url);
    // A program navigation to anything but http or https clears the stored origin, and `web` pages
    // are then refused until a later one reaches a server.
    if (reached && reached->scheme != "http" && reached->scheme != "https") {
        reached.reset();
    }
    std::lock_guard lock(m_mutex);
    m_origin = std::move(reached);
}

std::optional<Origin> WebOrigin::get() const {
    std::lock_guard lock(m_mutex);
    return m_origin;
}

bool page_may_send(std::optional<LayerKind> kind, std::string_view sender_url,
                   const std::optional<Origin>& web_origin) {
    if (!kind) {
        return false;
    }
    const std::optional<Origin> page = origin_of(sender_url);
    if (!page) {
        return false;
    }
    if (*kind == LayerKind::Web) {
        // Empty until the program's first navigation has committed, so earlier messages are
        // refused.
        return web_origin && (web_origin->scheme == "http" || web_origin->scheme == "https") &&
               *page == *web_origin;
    }
    // Port 0 is what `origin_of` yields for an `app` URL that names no port.
    return *page == Origin{"app", "resources", 0};
}

}  // namespace crv::cef
