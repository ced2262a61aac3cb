/*
 * Gives each test its own folder below the system's temporary path and deletes it afterwards.
 * Names come in as UTF-8 and are widened before they reach the file system. Setup problems are
 * recorded as test failures instead of being thrown.
 */
#include "tests/windows/support/temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/random_bytes.h"
#include "base/wide_text.h"

namespace crv::testing {

namespace {

std::filesystem::path native(const std::string& utf8) { return std::filesystem::path(to_wide(utf8)); }

}  // namespace

std::string random_name(std::size_t bytes) {
    std::vector<std::uint8_t> random(bytes);
    // A true result means failure here.
    if (fill_random_bytes(random)) {
        ADD_FAILURE() << "no random bytes";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (const std::uint8_t byte : random) {
        // High half first, so 0x3A becomes "3a" and the name has two characters per byte.
        name += kHex[byte >> 4];
        name += kHex[byte & 0xF];
    }
    return name;
}

TempDir::TempDir() {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // GetTempPathW ends its result with a backslash, so none is added.
    m_path = to_utf8(std::wstring_view(base, length)) + "crv-test-" + random_name();
    if (!CreateDirectoryW(to_wide(m_path).c_str(), nullptr)) {
        ADD_FAILURE() << "cannot create " << m_path << ": " << system_error_text(GetLastError());
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors, which a destructor
    // must not let out.
    std::filesystem::remove_all(native(m_path), ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps "\n" from becoming "\r\n".
    std::ofstream out(native(file(name)), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> TempDir::read(const std::string& name) const {
    std::ifstream in(native(file(name)), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(native(m_path))) {
        names.push_back(to_utf8(entry.path().filename().wstring()));
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace crv::testing
