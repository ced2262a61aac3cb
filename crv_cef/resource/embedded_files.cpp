/*
 * Looks files up by scanning the embedded table, returning pointers to its entries.
 */
#include "crv_cef/resource/embedded_files.h"

#include "crv_cef/resource/embedded_data.h"

namespace crv::cef {

std::span<const EmbeddedFile> embedded_files() { return embedded_data(); }

const EmbeddedFile* find_embedded_file(std::string_view name) {
    for (const EmbeddedFile& file : embedded_data()) {
        if (file.name == name) {
            return &file;
        }
    }
    return nullptr;
}

// A file meant for injection only gives null, just as an unknown name does, so callers cannot tell
// the two apart.
const EmbeddedFile* find_served_file(std::string_view name) {
    const EmbeddedFile* file = find_embedded_file(name);
    return file != nullptr && file->served ? file : nullptr;
}

}  // namespace crv::cef
