// The log file: rotation of old files and the size-rotating writer.
//
// Rotation of a path P keeps three old files: P.3 is deleted, P.2 becomes
// P.3, P.1 becomes P.2 and P becomes P.1 (".1" is the newest). It happens at
// every start and whenever the next line would take P past the size limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logging/file_handle.h"

namespace crv::logging {

inline constexpr std::uint64_t kLogRotationLimit = 10'485'760;

// Rotates the files of `path`; false when a rename failed (the steps after it
// are not tried).
bool rotate_log_files(const std::string& path);

// Only the file output's writer thread uses it, so it needs no lock.
class LogFile {
public:
    // Writes one complete line. A line that would take the file past the
    // limit goes, whole, to a freshly rotated file; when that rotation fails
    // the line is lost and the current file stays in use for the next line,
    // which rotates no further if the files already moved.
    bool write(std::string_view line);

    std::uint64_t bytes_written() const { return m_bytes_written; }

private:
    friend std::optional<LogFile> open_log_file(std::string path, std::uint64_t rotation_limit);
    LogFile(std::string path, FileHandle file, std::uint64_t rotation_limit)
        : m_path(std::move(path)), m_file(std::move(file)), m_rotation_limit(rotation_limit) {}

    std::string m_path;
    FileHandle m_file;
    std::uint64_t m_rotation_limit;
    // Bytes written through `m_file` since it was created.
    std::uint64_t m_bytes_written = 0;
    // The files were rotated for a successor that could not be created yet.
    bool m_rotated = false;
};

// Rotates and creates a fresh, empty log file at `path`. The program always
// keeps the default limit; tests pass a small one to exercise rotation
// without writing megabytes.
std::optional<LogFile> open_log_file(std::string path, std::uint64_t rotation_limit = kLogRotationLimit);

}  // namespace crv::logging
