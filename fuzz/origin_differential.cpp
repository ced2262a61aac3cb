// The program's origin reading against Chromium's own: for each URL in
// origin_urls.json (written by origin_urls.sh), the canonical form Chromium
// reports for a document must give the origin Chromium gives it, and only an
// http(s) document of the server's own origin is trusted as a server's page.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crv_cef/bridge/origin.h"

namespace {

using namespace crv::cef;

struct UrlCase {
    std::string url;
    std::string href;    // Chromium's canonical form
    std::string origin;  // Chromium's `new URL(url).origin`
};

std::vector<UrlCase> chromium_cases() {
    std::ifstream file(VELINOR_ORIGIN_URLS);
    const nlohmann::json table = nlohmann::json::parse(file);
    std::vector<UrlCase> cases;
    for (const auto& entry : table) {
        cases.push_back({entry.at("url"), entry.at("href"), entry.at("origin")});
    }
    return cases;
}

TEST(OriginAgainstChromium, CanonicalUrlsHaveChromiumsOrigin) {
    const std::vector<UrlCase> cases = chromium_cases();
    ASSERT_GT(cases.size(), 40U);
    for (const UrlCase& entry : cases) {
        // A blob: document takes its creator's origin and a file: one an
        // opaque origin that Chromium prints as "file://": the program
        // gives neither an origin, so neither is ever trusted (see below).
        if (entry.origin != "null" && !entry.href.starts_with("blob:") && !entry.href.starts_with("file:")) {
            EXPECT_EQ(origin_text(origin_of(entry.href)), entry.origin) << entry.url << " -> " << entry.href;
        }
    }
}

TEST(OriginAgainstChromium, OnlyTheServersOwnOriginSpeaksForTheWebLayer) {
    const std::vector<UrlCase> cases = chromium_cases();
    for (const UrlCase& server : cases) {
        const std::optional<Origin> web_origin = origin_of(server.href);
        if (server.origin == "null" || !web_origin ||
            (web_origin->scheme != "http" && web_origin->scheme != "https")) {
            continue;
        }
        for (const UrlCase& sender : cases) {
            const bool web_document = sender.href.starts_with("http://") || sender.href.starts_with("https://");
            EXPECT_EQ(page_may_send(LayerKind::Web, sender.href, web_origin),
                      web_document && sender.origin == server.origin)
                << sender.href << " to the web layer of " << server.href;
        }
    }
}

}  // namespace
