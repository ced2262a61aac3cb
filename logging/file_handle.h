// An open log file, one implementation file per platform.
//
// The file is created for writing (truncated when it exists) in a way that
// lets other programs read it and lets the next rotation rename it while it
// is still open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crv::logging {

class FileHandle {
public:
    // Nothing when the file cannot be created.
    static std::optional<FileHandle> create_truncated(const std::string& path);

    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    // Writes all of `bytes`, retrying partial and interrupted writes. On
    // failure `written` tells how much reached the file before the error.
    bool write_all(std::string_view bytes, std::size_t& written);

private:
    explicit FileHandle(long long native) : m_native(native) {}
    void close();

    // The operating system's handle; -1 when closed.
    long long m_native = -1;
};

}  // namespace crv::logging
