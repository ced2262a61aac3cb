// The artwork a page hands the desktop's media controls, a data URL of any
// MIME type, length or Base64: it decodes to exactly the bytes a strict
// Base64 reader finds, and the file written for it holds those bytes, is
// the only one left in the artwork folder, and a URL that does not decode
// leaves the previous file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cef/src/chromium/base64.h"
#include "linux/mpris_artwork.h"

namespace {

using crv::linux_platform::ArtworkFile;

// A folder of this process's own, removed when it ends.
struct ArtworkFolder {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velinor-fuzz-artwork-" + std::to_string(getpid()));
    ~ArtworkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& artwork_directory() {
    static const ArtworkFolder folder;
    return folder.path;
}

std::vector<std::filesystem::path> files() {
    std::error_code missing;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(artwork_directory(), missing), end; !missing && it != end;
         it.increment(missing)) {
        found.push_back(it->path());
    }
    return found;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view data_url(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::uint8_t>> image = crv::linux_platform::decode_artwork(data_url);

    const std::size_t comma = data_url.find(',');
    const std::optional<std::string> strict =
        comma == std::string_view::npos ? std::nullopt
                                        : cef_runtime::chromium::base64_decode(data_url.substr(comma + 1));
    if (strict && !strict->empty() && (!image || std::string(image->begin(), image->end()) != *strict)) {
        std::abort();
    }

    static ArtworkFile artwork(artwork_directory());
    const std::vector<std::filesystem::path> before = files();
    const std::optional<std::string> url = artwork.replace(data_url);
    const std::vector<std::filesystem::path> after = files();
    if (!url) {
        if (after != before || (image && !image->empty())) {
            std::abort();
        }
        return 0;
    }
    if (!image || after.size() != 1 || *url != crv::linux_platform::file_url(after.front()) ||
        contents(after.front()) != std::string(image->begin(), image->end())) {
        std::abort();
    }
    return 0;
}
