// Origins of page URLs and the rule of which page may speak for a layer. An
// origin read from a URL prints as text that reads back as itself; the web
// layer hears only its own http(s) origin, the program's own layers only
// app://resources, and a layer of no known kind nobody. (A host with a colon
// outside brackets, which no canonical URL has, prints ambiguously.)
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "crv_cef/bridge/origin.h"
#include "fuzz/fuzz_input.h"

using namespace crv::cef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const std::string_view web_url = input.text();
    const std::string_view sender_url = input.rest();

    WebOrigin web;
    web.on_committed(web_url, static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_DIRECT_LOAD_FLAG));
    const std::optional<Origin> web_origin = web.get();
    if (web_origin && web_origin->scheme != "http" && web_origin->scheme != "https") {
        std::abort();
    }

    const std::optional<Origin> sender = origin_of(sender_url);
    if (sender && (sender->host.find(':') == std::string::npos || sender->host.starts_with('['))) {
        const std::string text = origin_text(sender);
        const std::optional<Origin> again = origin_of(text);
        // A port of 0 is not printed, so it reads back as the scheme's default.
        if (!again || again->scheme != sender->scheme || again->host != sender->host ||
            (sender->port != 0 && again->port != sender->port)) {
            std::abort();
        }
    }

    if (page_may_send(std::nullopt, sender_url, web_origin)) {
        std::abort();
    }
    if (page_may_send(LayerKind::Web, sender_url, web_origin) && !(sender && sender == web_origin)) {
        std::abort();
    }
    for (const LayerKind kind : {LayerKind::Overlay, LayerKind::About}) {
        if (page_may_send(kind, sender_url, web_origin) != (sender == Origin{"app", "resources", 0})) {
            std::abort();
        }
    }
    return 0;
}
