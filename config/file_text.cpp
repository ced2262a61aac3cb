#include "config/file_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace crv::config {

std::optional<std::string> read_file_text(const std::string& path) {
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    std::ifstream file(native, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream content;
    // Copying the buffer fails when nothing can be read: an empty file, a
    // directory, or a read error.
    if (!(content << file.rdbuf())) {
        return std::nullopt;
    }
    return std::move(content).str();
}

}  // namespace crv::config
