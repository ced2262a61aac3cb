/*
 * Reads a stored identity from a JSON file, or makes a random one and tries to store it. The load
 * runs in a fixed order: read, set a file without an identity aside, generate, write without
 * replacing, and read again when the write does not succeed. Both reads go through the same
 * parsing and filtering, so stored text never reaches the caller unfiltered. Nothing is cached
 * here; the file is the only state that calls and processes share.
 */
#include "config/instance_file.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/atomic_file.h"
#include "base/fatal.h"
#include "base/random_bytes.h"
#include "config/config_json.h"
#include "config/file_text.h"

namespace crv::config {

namespace {

using Json = nlohmann::ordered_json;

bool is_identity_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::optional<std::string> read_instance_id(const FileText& file) {
    return file.state == FileText::State::Read ? instance_id_from_json(file.text) : std::nullopt;
}

std::string generate_instance_id() {
    std::array<std::uint8_t, 16> bytes{};
    if (auto error = fill_random_bytes(bytes)) {
        fatal(fmt::format("could not retrieve random bytes for uuid: {}", *error));
    }
    return format_uuid_v4(bytes);
}

}  // namespace

std::string filter_instance_id(std::string_view raw) {
    std::string kept;
    for (const char c : raw) {
        // The limit counts kept characters, not read ones: 10 spaces followed by 64 letters still
        // keep all 64 letters.
        if (kept.size() == kInstanceIdMaxChars) {
            break;
        }
        if (is_identity_char(c)) {
            kept += c;
        }
    }
    return kept;
}

std::optional<std::string> instance_id_from_json(std::string_view text) {
    const Json document = parse_config_json(text);
    // A discarded parse result is not an object either, so malformed text ends here too.
    if (!document.is_object()) {
        return std::nullopt;
    }
    const auto member = document.find("instanceId");
    if (member == document.end() || !member->is_string()) {
        return std::nullopt;
    }
    std::string identity = filter_instance_id(member->get_ref<const std::string&>());
    if (identity.empty()) {
        return std::nullopt;
    }
    return identity;
}

std::string instance_file_json(std::string_view identity) {
    Json document = Json::object();
    document["instanceId"] = identity;
    return document.dump(2);
}

std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | 0x40U);  // version 4
    // Only the top two bits change: 0xFF becomes 0xBF and 0x00 becomes 0x80.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);  // variant 10
    std::string text;
    text.reserve(32);
    for (const std::uint8_t byte : bytes) {
        // Zero padding keeps the length at 32: the byte 0x0A gives "0a", not "a".
        fmt::format_to(std::back_inserter(text), "{:02x}", byte);
    }
    return text;
}

InstanceIdLoad load_or_create_instance_id(const std::string& path) {
    const FileText file = read_file_text(path);
    if (auto stored = read_instance_id(file)) {
        return {*stored, std::nullopt};
    }
    // A broken file makes way for a new one. If it cannot, it stays as it
    // is and the identity lives for this process only.
    std::optional<UnusableFile> unusable;
    // Also true for a file that was read but holds no identity; left in place, it would keep the
    // new one from being stored.
    if (file.state != FileText::State::Missing) {
        unusable = set_aside(path);
    }
    std::string generated = generate_instance_id();
    // Never replace an existing file: when two processes race, the first
    // file wins and the loser adopts it.
    if (write_file_atomically(path, instance_file_json(generated), ExistingFile::Keep)) {
        return {std::move(generated), std::move(unusable)};
    }
    // The write can also fail with no other process involved; the second read then finds no
    // identity and the generated one is used unsaved.
    return {read_instance_id(read_file_text(path)).value_or(std::move(generated)), std::move(unusable)};
}

}  // namespace crv::config
