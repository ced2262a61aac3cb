// Which pages may speak for a layer. A layer's bindings answer whoever is
// loaded in it, so a page message counts only when the page that sent it is
// one the layer exists for: in `web` the server the program sent it to, in
// `overlay` and `about` the program's own app://resources/ pages.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "include/capi/cef_client_capi.h"
#include "crv_cef/layer_description.h"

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

// Whether a main-frame document that committed after `transition` was
// reached by a navigation the program started (a browser's first URL or a
// load it asked for), after any server redirects. The page's own
// navigations, reloads and history moves are not.
bool started_by_program(cef_transition_type_t transition);

// The origin the `web` layer's pages must have: that of the document the
// program's own navigation reached (the saved or chosen server after its
// redirects, so an http-to-https redirect keeps the bridge). The engine
// reports that URL in canonical form (host in its ASCII form). Any thread.
class WebOrigin {
public:
    // A new document committed in the main frame at `url`.
    void on_committed(std::string_view url, cef_transition_type_t transition);
    std::optional<Origin> get() const;

private:
    mutable std::mutex m_mutex;  // guards m_origin
    std::optional<Origin> m_origin;
};

// Whether a page at `sender_url` may send messages to a layer of `kind`.
// The `web` layer trusts only an http or https `web_origin`; a layer of no
// known kind trusts none.
bool page_may_send(std::optional<LayerKind> kind, std::string_view sender_url,
                   const std::optional<Origin>& web_origin);

}  // namespace crv::cef
