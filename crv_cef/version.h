// The CEF version record and its text, as shown by `--version`, the start-up
// log line and the about panel.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace crv::cef {

struct CefVersionInfo {
    bool available = false;
    int cef_major = 0;
    int cef_minor = 0;
    int cef_patch = 0;
    std::array<char, 7> commit{};  // first 7 characters of the commit hash
    int chromium_major = 0;
    int chromium_minor = 0;
    int chromium_build = 0;
    int chromium_patch = 0;
};

// Builds the record from a commit hash (may be null) and a numeric version
// query (`cef_version_info`'s contract). Pure, so every hash rule is testable.
CefVersionInfo make_cef_version_info(const char* commit_hash, int (*version_entry)(int entry));

// "{major}.{minor}.{patch}+g{commit}+chromium-{a}.{b}.{c}.{d}", or "unknown".
std::string format_cef_version(const CefVersionInfo& info);

// The record of the linked CEF, computed once on first use.
const CefVersionInfo& cef_version_info_record();

// The text of `cef_version_info_record()`.
std::string cef_version_text();

// The text, or nothing when the record is unavailable (the about data writes
// JSON null then).
std::optional<std::string> cef_version_text_if_available();

}  // namespace crv::cef
