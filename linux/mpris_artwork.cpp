#include "linux/mpris_artwork.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <fstream>
#include <limits>

namespace crv::linux_platform {

namespace {

// A page could hand over any amount; no cover art comes near this.
constexpr std::size_t kLargestArtwork = 32 * 1024 * 1024;

bool plain_url_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_artwork(std::string_view data_url) {
    const std::size_t comma = data_url.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view base64 = data_url.substr(comma + 1);
    // The limit counts Base64 characters, so 32 MiB of them make 24 MiB of image. It also keeps
    // the length within the int that the decoder takes.
    if (base64.empty() || base64.size() % 4 != 0 || base64.size() > kLargestArtwork) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(base64.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<int>(base64.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    // The block decoder counts the padding as bytes.
    std::size_t padding = 0;
    // Eight characters ending in "==" decode to 6 bytes; taking off the 2 padding bytes leaves 4.
    for (std::size_t i = base64.size(); i > 0 && padding < 2 && base64[i - 1] == '='; --i) {
        ++padding;
    }
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

std::string file_url(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path.string()) {
        // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex; as
        // unsigned it becomes %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (plain_url_byte(byte)) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

std::optional<std::string> ArtworkFile::replace(std::string_view data_url) {
    const std::optional<std::vector<std::uint8_t>> image = decode_artwork(data_url);
    if (!image || image->empty()) {
        return std::nullopt;
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_directory, ignored);
    // The process id keeps instances that share the directory apart, and the counter gives each
    // attempt a fresh name, such as artwork-4711-2.
    const std::filesystem::path path =
        m_directory / ("artwork-" + std::to_string(getpid()) + "-" + std::to_string(++m_written));
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image->data()), static_cast<std::streamsize>(image->size()));
        // A directory that could not be created or a file that did not open also ends up here, as
        // the stream is then already in a failed state.
        if (!file.flush()) {
            file.close();
            std::filesystem::remove(path, ignored);
            return std::nullopt;
        }
    }
    // This must come before the assignment: remove() deletes whatever m_current names, which would
    // otherwise be the new file.
    remove();
    m_current = path;
    return file_url(path);
}

void ArtworkFile::remove() {
    if (!m_current.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_current, ignored);
        m_current.clear();
    }
}

}  // namespace crv::linux_platform
