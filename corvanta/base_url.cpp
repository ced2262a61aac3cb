#include "corvanta/base_url.h"

namespace crv::corvanta {

std::string derive_base_url(std::string_view final_url) {
    // Lower-casing ASCII only keeps every character at its position, so an
    // index found in the lower-cased text cuts the original.
    std::string lower(final_url);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const std::size_t scheme_end = lower.find("://");
    const std::size_t search_from = scheme_end == std::string::npos ? 0 : scheme_end + 3;
    const std::size_t path_start = lower.find('/', search_from);
    if (path_start == std::string::npos) {
        return std::string(final_url);
    }
    // "/web" is looked for from the path on: a host such as "webserver" or
    // "web.example.com" follows "//" too, and cutting there left no host.
    if (const std::size_t web = lower.rfind("/web"); web != std::string::npos && web >= path_start) {
        return std::string(final_url.substr(0, web));
    }
    return std::string(final_url.substr(0, path_start));
}

}  // namespace crv::corvanta
