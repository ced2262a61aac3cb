#include "config/file_text.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace crv::config {

FileText read_file_text(const std::string& path, std::size_t max_bytes) {
    namespace fs = std::filesystem;
    const fs::path native(std::u8string(path.begin(), path.end()));
    std::error_code error;
    const fs::file_status status = fs::status(native, error);
    if (status.type() == fs::file_type::not_found) {
        return {FileText::State::Missing, {}};
    }
    if (error || status.type() != fs::file_type::regular) {
        return {FileText::State::Unusable, {}};
    }
    std::ifstream file(native, std::ios::binary);
    // One byte more than allowed tells a file at the cap from a longer one,
    // without trusting a size that may change while it is read.
    std::string text(max_bytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file && !file.eof()) {
        return {FileText::State::Unusable, {}};
    }
    const auto count = static_cast<std::size_t>(file.gcount());
    if (count > max_bytes) {
        return {FileText::State::Unusable, {}};
    }
    text.resize(count);
    return {FileText::State::Read, std::move(text)};
}

}  // namespace crv::config
