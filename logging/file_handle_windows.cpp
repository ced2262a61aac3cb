/*
 * Owns a Win32 file handle stored as an integer and writes bytes to any open handle. A FileHandle
 * closes its handle once: moving from it leaves -1 behind, which close skips.
 */
#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "base/wide_text.h"
#include "logging/file_handle.h"

namespace crv::logging {

namespace {

HANDLE to_handle(NativeHandle native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace

std::optional<FileHandle> FileHandle::create_truncated(const std::string& path) {
    // Sharing delete lets the next rotation rename the file while it is open;
    // sharing read and write lets a viewer follow it.
    const HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return FileHandle(reinterpret_cast<NativeHandle>(file));
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_native(std::exchange(other.m_native, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The file held so far would leak if it were not closed before the other's handle replaces
        // it. The check above keeps a self-move from closing the handle it should keep.
        close();
        m_native = std::exchange(other.m_native, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

void FileHandle::close() {
    if (m_native != -1) {
        CloseHandle(to_handle(m_native));
        m_native = -1;
    }
}

bool write_all(NativeHandle handle, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        // WriteFile takes a 32-bit count, so a text of 5 GiB needs at least two calls.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, std::numeric_limits<DWORD>::max()));
        DWORD done = 0;
        // A call that succeeds but writes nothing would make this loop run forever, so it ends as
        // a failure, with the bytes of earlier rounds still counted in written.
        if (!WriteFile(to_handle(handle), bytes.data() + written, chunk, &done, nullptr) || done == 0) {
            return false;
        }
        written += done;
    }
    return true;
}

}  // namespace crv::logging
