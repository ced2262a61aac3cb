/*
 * Serves named resource files over HTTP with a type chosen by extension, and tests a decoded frame
 * for enough logo-blue pixels.
 */
#include "bench/chromium/connection_page.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/integration/app/x_screen.h"

namespace crv::bench {

crv::test::HttpResponse connection_page_file(const crv::test::HttpRequest& request) {
    static const std::map<std::string, std::string> kTypes{
        {".html", "text/html"}, {".css", "text/css"}, {".js", "application/javascript"}, {".png", "image/png"}};
    const std::string name = request.target.substr(1);
    if (name == "theme.css") {
        return {200, {{"Content-Type", "text/css"}}, ":root{--bg-color:#101010}"};
    }
    const std::size_t dot = name.rfind('.');
    const auto type = dot == std::string::npos ? kTypes.end() : kTypes.find(name.substr(dot));
    std::ifstream file(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
    // A name with a slash, an unlisted extension or a file that does not open ends as 404; "/"
    // gives an empty name, which has no dot and so no type.
    if (name.find('/') != std::string::npos || type == kTypes.end() || !file) {
        return {404, {}, "not found"};
    }
    return {200, {{"Content-Type", type->second}}, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
}

bool shows_logo(const cef_runtime::chromium::BgraFrame& frame) {
    int count = 0;
    for (std::size_t at = 0; at + 3 < frame.pixels.size(); at += 4) {
        // Pixels are stored blue, green, red, alpha, so the red byte is at +2.
        count += testing::is_logo_blue({frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]}) ? 1 : 0;
    }
    return count > 3000;
}

}  // namespace crv::bench
