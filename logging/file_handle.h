// An open log file and writes to handles of the operating system, one
// implementation file per platform.
//
// The file is created for writing (truncated when it exists), readable by
// the user only, in a way that lets the next rotation rename it while it is
// still open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crv::logging {

// A file handle or descriptor of the operating system.
using NativeHandle = long long;

// Writes all of `bytes` to an open handle, retrying partial and interrupted
// writes; a write that accepts nothing is an error. On failure `written`
// tells how much got through before it.
bool write_all(NativeHandle handle, std::string_view bytes, std::size_t& written);

class FileHandle {
public:
    // Nothing when the file cannot be created.
    static std::optional<FileHandle> create_truncated(const std::string& path);

    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool write_all(std::string_view bytes, std::size_t& written) {
        return logging::write_all(m_native, bytes, written);
    }

private:
    explicit FileHandle(NativeHandle native) : m_native(native) {}
    void close();

    // -1 when closed.
    NativeHandle m_native = -1;
};

}  // namespace crv::logging
