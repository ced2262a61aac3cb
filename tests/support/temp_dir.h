// A fresh directory for one test under the system's temporary folder, removed
// with everything in it afterwards. Its name is random, so test runs of
// several build trees at once never share one. Paths are UTF-8 text with the
// system's own separator.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crv::testing {

// Random lower-case hexadecimal text: names that other processes sharing the
// folder or the pipe namespace will not pick.
std::string random_name(std::size_t bytes = 8);

// The path of UTF-8 text `utf8`, for the standard library's file functions
// (on Windows they would otherwise read it in the ANSI code page).
std::filesystem::path native_path(const std::string& utf8);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const;

    void write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> read(const std::string& name) const;
    // Names of the entries directly inside, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

}  // namespace crv::testing
