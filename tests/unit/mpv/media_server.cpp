#include "media_server.h"

#include <fstream>
#include <iterator>

#include "media_fixture.h"
#include "tests/support/http_test_server.h"

namespace crv::mpv::testing {

namespace {

test::HttpResponse serve_media_file(const test::HttpRequest& request) {
    test::HttpResponse response;
    response.status = 404;
    if (!request.target.starts_with('/')) {
        return response;
    }
    const std::string name = request.target.substr(1);
    const std::filesystem::path path = media().dir / name;
    if (name.find('/') != std::string::npos || !std::filesystem::is_regular_file(path)) {
        return response;
    }
    response.status = 200;
    std::ifstream file(path, std::ios::binary);
    response.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return response;
}

}  // namespace

std::string media_url(const std::filesystem::path& file) {
    static test::HttpTestServer server(serve_media_file);
    return server.url("/" + file.filename().string());
}

}  // namespace crv::mpv::testing
