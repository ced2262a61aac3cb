/*
 * Builds a version record from the linked CEF library and formats it as text.
 * `cef_version_info_record` queries CEF once and keeps the result; both text functions read that
 * record. A commit hash that fails the checks leaves the record unavailable, which one reports as
 * "unknown" and the other as no value.
 */
#include "crv_cef/version.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "include/cef_api_hash.h"
#include "include/cef_version_info.h"

namespace crv::cef {

namespace {

constexpr int kCommitHashEntry = 2;
constexpr std::size_t kCommitLength = 7;

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

CefVersionInfo make_cef_version_info(const char* commit_hash, int (*version_entry)(int entry)) {
    CefVersionInfo info;
    // The length check comes first so that the loop below cannot read past the terminator.
    if (commit_hash == nullptr || std::strlen(commit_hash) < kCommitLength) {
        return info;
    }
    for (std::size_t i = 0; i < kCommitLength; ++i) {
        if (!is_hex_digit(commit_hash[i])) {
            return info;
        }
        // Characters are stored while they are checked, so a hash like "abcxyz1" leaves "abc"
        // behind. `commit` means something only when `available` is true.
        info.commit[i] = commit_hash[i];
    }
    // Some builds report components as negative numbers; the text never shows a sign.
    const auto entry = [version_entry](int index) { return std::abs(version_entry(index)); };
    info.cef_major = entry(0);
    info.cef_minor = entry(1);
    info.cef_patch = entry(2);
    // Entry 3 is skipped because the record has no field for it.
    info.chromium_major = entry(4);
    info.chromium_minor = entry(5);
    info.chromium_build = entry(6);
    info.chromium_patch = entry(7);
    info.available = true;
    return info;
}

std::string format_cef_version(const CefVersionInfo& info) {
    if (!info.available) {
        return "unknown";
    }
    return fmt::format("{}.{}.{}+g{}+chromium-{}.{}.{}.{}", info.cef_major, info.cef_minor,
                       info.cef_patch, std::string_view(info.commit.data(), info.commit.size()),
                       info.chromium_major, info.chromium_minor, info.chromium_build,
                       info.chromium_patch);
}

const CefVersionInfo& cef_version_info_record() {
    // Initialisation of a local static is thread-safe, so simultaneous first callers share one
    // query, and a failed lookup is kept as well.
    static const CefVersionInfo record =
        make_cef_version_info(cef_api_hash(CEF_API_VERSION, kCommitHashEntry), &cef_version_info);
    return record;
}

std::string cef_version_text() { return format_cef_version(cef_version_info_record()); }

std::optional<std::string> cef_version_text_if_available() {
    const CefVersionInfo& info = cef_version_info_record();
    if (!info.available) {
        return std::nullopt;
    }
    return format_cef_version(info);
}

}  // namespace crv::cef
