#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "base/posix_write.h"
#include "logging/file_handle.h"

namespace crv::logging {

std::optional<FileHandle> FileHandle::create_truncated(const std::string& path) {
    // POSIX lets the next rotation rename the file while it is open. Only the
    // user may read it: requests and paths in it are the user's business.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::nullopt;
    }
    return FileHandle(fd);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_native(std::exchange(other.m_native, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        m_native = std::exchange(other.m_native, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

void FileHandle::close() {
    if (m_native >= 0) {
        ::close(static_cast<int>(m_native));
        m_native = -1;
    }
}

bool write_all(NativeHandle handle, std::string_view bytes, std::size_t& written) {
    return write_all_to_descriptor(static_cast<int>(handle), bytes, written);
}

}  // namespace crv::logging
