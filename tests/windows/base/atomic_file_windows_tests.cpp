// Atomic file cases only Windows can show; the shared promises are in
// tests/contract/atomic_file_contract_tests.cpp.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "tests/support/temp_dir.h"

namespace crv {
namespace {

using testing::TempDir;
using Entries = std::vector<std::string>;

// Both separators occur in paths users and the environment give us, and
// names outside ASCII must survive the trip through UTF-16.
TEST(AtomicFileWindows, ForwardSlashesAndNonAsciiNamesWork) {
    TempDir dir;
    std::filesystem::create_directory(std::filesystem::path(to_wide(dir.file("Jürgen"))));
    const std::string path = dir.path() + "/Jürgen/réglages.json";
    EXPECT_TRUE(write_file_atomically(path, "ü", ExistingFile::Replace));
    EXPECT_EQ(dir.read("Jürgen\\réglages.json"), "ü");
    EXPECT_EQ(dir.entries(), Entries{"Jürgen"});
}

// Windows takes both separators: a path ending in "/" names no file either.
TEST(AtomicFileWindows, ForwardSlashPathNamingNoFileFailsCleanly) {
    TempDir dir;
    dir.write("old.json", "old content");
    ASSERT_TRUE(CreateDirectoryW(to_wide(dir.file("sub")).c_str(), nullptr));
    EXPECT_FALSE(write_file_atomically(dir.file("sub/"), "new", ExistingFile::Replace));
    EXPECT_EQ(dir.read("old.json"), "old content");
    EXPECT_EQ(dir.entries(), (Entries{"old.json", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(to_wide(dir.file("sub")))));
}

// Another program holds the settings open without letting anyone delete or
// rename them (an editor, a virus scanner): the replacement fails cleanly and
// the file keeps its content.
TEST(AtomicFileWindows, TargetHeldOpenWithoutDeleteSharingFailsCleanly) {
    TempDir dir;
    dir.write("settings.json", "old content");
    const HANDLE holder = CreateFileW(to_wide(dir.file("settings.json")).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_file_atomically(dir.file("settings.json"), "new", ExistingFile::Replace));
    CloseHandle(holder);
    EXPECT_EQ(dir.read("settings.json"), "old content");
    EXPECT_EQ(dir.entries(), Entries{"settings.json"});
    EXPECT_TRUE(write_file_atomically(dir.file("settings.json"), "new", ExistingFile::Replace));
    EXPECT_EQ(dir.read("settings.json"), "new");
}

}  // namespace
}  // namespace crv
