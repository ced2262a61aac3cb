#include "base/atomic_file.h"
#include "base/posix_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace crv {

namespace {

// Serializes every replacement in the process (guards no record, only the
// sequence create-write-rename on disk).
std::mutex g_file_write_mutex;

struct SplitPath {
    std::string directory;  // empty for the current directory, else ends with '/'
    std::string name;
};

SplitPath split_path(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {"", path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Makes the rename itself durable. A directory that cannot be opened or
// synced costs only durability, not correctness, so failures are ignored.
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves the temporary file onto a target that must not exist yet. The
// refusal of an existing target is part of the same atomic step, so of two
// racing writers exactly one wins.
bool move_without_replacing(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // Filesystems that do not know the flag: a hard link refuses an existing
    // target just as atomically, and the temporary name then goes.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        return false;
    }
    ::unlink(temporary.c_str());
    return true;
}

bool move_into_place(const std::string& temporary, const std::string& path, ExistingFile existing) {
    if (existing == ExistingFile::Replace) {
        return ::rename(temporary.c_str(), path.c_str()) == 0;
    }
    return move_without_replacing(temporary, path);
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view bytes, ExistingFile existing) {
    const SplitPath split = split_path(path);
    if (split.name.empty()) {
        return false;
    }

    std::lock_guard lock(g_file_write_mutex);

    // A hidden name beside the target, completed by mkostemp.
    std::string temporary = split.directory + "." + split.name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }

    std::size_t written = 0;
    bool ok = write_all_to_descriptor(fd, bytes, written) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && move_into_place(temporary, path, existing);
    if (ok) {
        sync_directory(split.directory);
    } else {
        ::unlink(temporary.c_str());
    }
    return ok;
}

bool move_file_without_replacing(const std::string& from, const std::string& to) {
    std::lock_guard lock(g_file_write_mutex);
    if (!move_without_replacing(from, to)) {
        return false;
    }
    sync_directory(split_path(to).directory);
    return true;
}

}  // namespace crv
