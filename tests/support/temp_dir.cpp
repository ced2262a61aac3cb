/*
 * Creates a randomly named directory for a test, offers small file helpers inside it and deletes
 * the tree at the end. Paths are held as UTF-8 strings and turned into native paths just before
 * each filesystem call. Setup problems are reported as test failures and not thrown.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "base/random_bytes.h"

namespace crv::testing {

namespace fs = std::filesystem;

namespace {

// u8string yields char8_t text, which doesn't convert to std::string implicitly, so the bytes are
// copied one by one.
std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

std::string random_name(std::size_t bytes) {
    std::vector<std::uint8_t> random(bytes);
    if (const auto error = fill_random_bytes(random)) {
        ADD_FAILURE() << "no random bytes: " << *error;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Two digits per byte, high half first: 0xA3 becomes "a3", and the default 8 bytes give 16
    // characters.
    for (const std::uint8_t byte : random) {
        name += kHex[byte >> 4];
        name += kHex[byte & 0xF];
    }
    return name;
}

fs::path native_path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TempDir::TempDir() : m_path(utf8_of(fs::temp_directory_path() / ("crv-test-" + random_name()))) {
    std::error_code error;
    // Created only by this object, and readable by the user alone, as
    // mkdtemp would make it.
    if (!fs::create_directory(native_path(m_path), error)) {
        // Also reached when the name already exists: create_directory then returns false without
        // setting an error.
        ADD_FAILURE() << "cannot create " << m_path << ": " << error.message();
    }
    fs::permissions(native_path(m_path), fs::perms::owner_all, error);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload taking an error code doesn't throw on filesystem errors, which would end the
    // process from a destructor.
    fs::remove_all(native_path(m_path), ignored);
}

std::string TempDir::file(const std::string& name) const {
    return m_path + static_cast<char>(fs::path::preferred_separator) + name;
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(native_path(file(name)), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> TempDir::read(const std::string& name) const {
    std::ifstream in(native_path(file(name)), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file gives an empty string here, distinct from the nullopt of one that can't be
    // opened.
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(native_path(m_path))) {
        names.push_back(utf8_of(entry.path().filename()));
    }
    // directory_iterator promises no order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace crv::testing
