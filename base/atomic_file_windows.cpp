#include "base/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <mutex>

#include "base/random_bytes.h"
#include "base/wide_text.h"

namespace crv {

namespace {

// Serializes every replacement in the process (guards no record, only the
// sequence create-write-rename on disk).
std::mutex g_file_write_mutex;

struct SplitPath {
    std::string directory;  // empty for the current directory, else ends with a separator
    std::string name;
};

SplitPath split_path(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        return {"", path};
    }
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// A name nobody else will pick: random, since process ids and clocks repeat
// across processes that share a directory.
std::optional<std::string> random_suffix() {
    std::array<std::uint8_t, 8> bytes{};
    if (fill_random_bytes(bytes)) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    for (const std::uint8_t byte : bytes) {
        suffix += kHex[byte >> 4];
        suffix += kHex[byte & 0xF];
    }
    return suffix;
}

// The temporary file, created exclusively beside the target.
HANDLE create_temporary(const SplitPath& split, std::wstring& temporary) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::optional<std::string> suffix = random_suffix();
        if (!suffix) {
            return INVALID_HANDLE_VALUE;
        }
        temporary = to_wide(split.directory + "." + split.name + ".tmp-" + *suffix);
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view bytes, ExistingFile existing) {
    const SplitPath split = split_path(path);
    if (split.name.empty()) {
        return false;
    }

    std::lock_guard lock(g_file_write_mutex);

    std::wstring temporary;
    const HANDLE file = create_temporary(split, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = write_all(file, bytes) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    // Without the replace flag the move refuses an existing target in the
    // same step, so of two racing writers exactly one wins.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (existing == ExistingFile::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
    ok = ok && MoveFileExW(temporary.c_str(), to_wide(path).c_str(), flags);
    if (!ok) {
        DeleteFileW(temporary.c_str());
    }
    return ok;
}

bool move_file_without_replacing(const std::string& from, const std::string& to) {
    std::lock_guard lock(g_file_write_mutex);
    return MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace crv
