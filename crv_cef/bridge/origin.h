// Which pages may speak for a layer. A layer's bindings answer whoever is
// loaded in it, so a page message counts only when the frame that sent it
// shows the page the layer exists for: the saved server's pages in `web`,
// the program's own app://resources/ pages in `overlay` and `about`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crv_cef/layer_spec.h"

namespace crv::cef {

// Scheme, host and port of a URL, lower-cased; the port is the scheme's
// default when the URL names none (http 80, https 443, else 0).
struct Origin {
    std::string scheme;
    std::string host;
    std::uint16_t port = 0;

    bool operator==(const Origin&) const = default;
};

// Nothing for a URL without "scheme://host" or with a port that is not a
// number up to 65535.
std::optional<Origin> origin_of(std::string_view url);

// "scheme://host[:port]" as logs show it, the port only when it is not the
// scheme's default; "null" for no origin.
std::string origin_text(const std::optional<Origin>& origin);

// Whether a page at `frame_url` may send messages to a layer of `kind`.
// With no saved server no page is trusted in `web`; a layer of no known
// kind trusts none.
bool page_may_send(std::optional<LayerKind> kind, std::string_view frame_url,
                   std::string_view saved_server_url);

}  // namespace crv::cef
