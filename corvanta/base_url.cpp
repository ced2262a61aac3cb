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
    if (const std::size_t web = lower.rfind("/web"); web != std::string::npos) {
        return std::string(final_url.substr(0, web));
    }
    const std::size_t scheme_end = lower.find("://");
    const std::size_t search_from = scheme_end == std::string::npos ? 0 : scheme_end + 3;
    return std::string(final_url.substr(0, lower.find('/', search_from)));
}

}  // namespace crv::corvanta
