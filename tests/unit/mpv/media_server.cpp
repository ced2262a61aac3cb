/*
 * Serves the generated media from one static HTTP server, which media_url() starts on its first
 * call and whose handler reads the requested file whole into the response.
 */
#include "media_server.h"

#include <fstream>
#include <iterator>

#include "media_fixture.h"
#include "tests/support/http_test_server.h"

namespace crv::mpv::testing {

namespace {

test::HttpResponse serve_media_file(const std::filesystem::path& dir, const test::HttpRequest& request) {
    test::HttpResponse response;
    response.status = 404;
    if (!request.target.starts_with('/')) {
        return response;
    }
    const std::string name = request.target.substr(1);
    const std::filesystem::path path = dir / name;
    // A name with a further slash, such as "sub/a.srt", is refused, which keeps lookups to the
    // directory's own entries. The name is used as received, so "av.mkv?x=1" finds no file.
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
    // The handler keeps its own copy of the directory: requests may still
    // come while the program exits.
    static test::HttpTestServer server(
        [dir = media().dir](const test::HttpRequest& request) { return serve_media_file(dir, request); });
    // Just the file name goes into the URL; the directory part of the argument is dropped.
    return server.url("/" + file.filename().string());
}

}  // namespace crv::mpv::testing
