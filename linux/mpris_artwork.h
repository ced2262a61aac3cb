// The item's artwork arrives as a data URL ("data:image/jpeg;base64,...");
// the desktop's media controls open a URL of their own, so the image goes to
// a file in the cache directory and they get its file:// URL.
//
// Threading: one thread ("crv-mpris") owns an instance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crv::linux_platform {

// The image bytes: everything after the first comma, decoded as Base64.
// Nothing when there is no comma or the Base64 does not decode.
std::optional<std::vector<std::uint8_t>> decode_artwork(std::string_view data_url);

// "file://" and the path, with every byte but letters, digits and "-._~/"
// percent-encoded.
std::string file_url(const std::filesystem::path& path);

class ArtworkFile {
public:
    explicit ArtworkFile(std::filesystem::path directory) : m_directory(std::move(directory)) {}
    ~ArtworkFile() { remove(); }
    ArtworkFile(const ArtworkFile&) = delete;
    ArtworkFile& operator=(const ArtworkFile&) = delete;

    // Writes the image under a new name (clients keep images by their URL)
    // and removes the previous one. Nothing when the data URL does not
    // decode or the file cannot be written; the previous file then stays.
    std::optional<std::string> replace(std::string_view data_url);
    // Removes the file written last.
    void remove();

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_current;  // empty when there is none
    std::uint64_t m_written = 0;
};

}  // namespace crv::linux_platform
