// The pieces of the instance identity, kept apart from the process-wide cache
// so they can be tested against files of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/unusable_file.h"

namespace crv::config {

inline constexpr std::size_t kInstanceIdMaxChars = 64;

// Keeps A-Z, a-z, 0-9, '-' and '_' in order, at most kInstanceIdMaxChars.
std::string filter_instance_id(std::string_view raw);

// The identity an "instance.json" text holds: one JSON object (nested no
// deeper than a configuration file is) whose "instanceId" string keeps at
// least one character after filtering.
std::optional<std::string> instance_id_from_json(std::string_view text);

// The file as the program writes it: pretty-printed with two spaces, no
// trailing line feed.
std::string instance_file_json(std::string_view identity);

// A version 4 UUID from 16 random bytes, as 32 lowercase hex digits.
std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes);

struct InstanceIdLoad {
    std::string identity;
    // The file that was there but held no identity, for the caller to report.
    std::optional<UnusableFile> unusable;
};

// The identity for the file at `path`: the one stored there, else a new one
// that is stored unless the file appeared meanwhile, in which case the
// stored one wins. A file without an identity is moved aside first; one
// that cannot be moved is left as it is and the new identity is not stored.
InstanceIdLoad load_or_create_instance_id(const std::string& path);

}  // namespace crv::config
