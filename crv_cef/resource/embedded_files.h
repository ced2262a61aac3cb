// The program's own pages, styles, scripts and logo, compiled in from
// resources/ (text entries with CRLF line ends).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace crv::cef {

struct EmbeddedFile {
    std::string_view name;
    std::string_view mime_type;
    std::span<const std::uint8_t> bytes;
    bool served;  // reachable as app://resources/<name>; else injected only

    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

// Every embedded file, in name order.
std::span<const EmbeddedFile> embedded_files();

// A file reachable by URL, by exact, case-sensitive name.
const EmbeddedFile* find_served_file(std::string_view name);

// Any embedded file by name, served or injected only.
const EmbeddedFile* find_embedded_file(std::string_view name);

}  // namespace crv::cef
