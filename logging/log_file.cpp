#include "logging/log_file.h"

#include <filesystem>
#include <system_error>

namespace crv::logging {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 text everywhere in the program.
fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

bool move_if_present(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::exists(from, error)) {
        return !error;
    }
    fs::rename(from, to, error);
    return !error;
}

}  // namespace

bool rotate_log_files(const std::string& path) {
    const fs::path current = utf8_path(path);
    const fs::path first = utf8_path(path + ".1");
    const fs::path second = utf8_path(path + ".2");
    const fs::path third = utf8_path(path + ".3");
    // The oldest file may well not exist; only the renames can fail rotation.
    std::error_code ignored;
    fs::remove(third, ignored);
    return move_if_present(second, third) && move_if_present(first, second) &&
           move_if_present(current, first);
}

std::optional<LogFile> open_log_file(std::string path, std::uint64_t rotation_limit) {
    if (!rotate_log_files(path)) {
        return std::nullopt;
    }
    auto file = FileHandle::create_truncated(path);
    if (!file) {
        return std::nullopt;
    }
    return LogFile(std::move(path), std::move(*file), rotation_limit);
}

bool LogFile::write(std::string_view line) {
    if (m_bytes_written + line.size() > m_rotation_limit) {
        // The open file is renamed to ".1" while still open; the old handle
        // is closed only once its successor exists. When the successor could
        // not be created, the files were already moved: the next lines only
        // try to create it, or each would push the older files along again.
        if (!m_rotated && !rotate_log_files(m_path)) {
            return false;
        }
        m_rotated = true;
        auto next = FileHandle::create_truncated(m_path);
        if (!next) {
            return false;
        }
        m_file = std::move(*next);
        m_rotated = false;
        m_bytes_written = 0;
    }
    std::size_t written = 0;
    const bool complete = m_file.write_all(line, written);
    m_bytes_written += written;
    return complete;
}

}  // namespace crv::logging
