// Replacing a file so that readers see either the old or the new content,
// never a half-written one, even when the machine loses power mid-write.
//
// The bytes go to a uniquely named temporary file in the target's directory
// (the current directory when the path names none), are flushed to the disk,
// and the temporary file is then renamed onto the target. Every replacement in
// the process is serialized by one file-write lock, so two writers of the same
// file cannot interleave their renames.
//
// Paths are UTF-8 text. Failures are reported, never thrown; on any failure
// the temporary file is removed and the target is left as it was.
#pragma once

#include <string>
#include <string_view>

namespace crv {

enum class ExistingFile {
    Replace,  // the new content replaces the target (settings)
    Keep,     // an existing target wins and the write fails (first-writer-wins files)
};

// True when the target now holds exactly `bytes`.
bool write_file_atomically(const std::string& path, std::string_view bytes, ExistingFile existing);

// Renames `from` to `to` unless `to` exists already (refused in the same
// atomic step); true when it moved. Serialized with the replacements above.
bool move_file_without_replacing(const std::string& from, const std::string& to);

}  // namespace crv
