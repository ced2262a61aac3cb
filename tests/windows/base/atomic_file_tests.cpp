/*
 * Runs write_file_atomically against real files and checks its result, the content left behind and
 * the directory listing, which would show a leftover temporary file. Replace overwrites an
 * existing file, while Keep fails and leaves it alone. Every test works in its own temporary
 * directory, so the expected listings can be exact. The last two tests race several threads on one
 * target and join them before reading it.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_text.h"
#include "tests/windows/support/temp_dir.h"

namespace crv {
namespace {

using testing::TempDir;
using Entries = std::vector<std::string>;

TEST(AtomicFileWindows, ReplaceCreatesAndReplacesLeavingNoTemporaryFile) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "first", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "first");
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "second, longer", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "second, longer");
    // Empty content is a valid write: the file must stay, with no bytes of the longer text left in
    // it.
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "");
    EXPECT_EQ(dir.entries(), Entries{"a.json"});
}

TEST(AtomicFileWindows, KeepCreatesOnceAndNeverReplaces) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("id.json"), "winner", ExistingFile::Keep));
    EXPECT_FALSE(write_file_atomically(dir.file("id.json"), "loser", ExistingFile::Keep));
    EXPECT_EQ(dir.read("id.json"), "winner");
    EXPECT_EQ(dir.entries(), Entries{"id.json"});
}

// Both separators occur in paths users and the environment give us, and
// names outside ASCII must survive the trip through UTF-16.
TEST(AtomicFileWindows, ForwardSlashesAndNonAsciiNamesWork) {
    TempDir dir;
    // The name goes through to_wide because a path built from narrow text on Windows is read in
    // the active code page, which need not be UTF-8.
    std::filesystem::create_directory(std::filesystem::path(to_wide(dir.file("Jürgen"))));
    const std::string path = dir.path() + "/Jürgen/réglages.json";
    EXPECT_TRUE(write_file_atomically(path, "ü", ExistingFile::Replace));
    EXPECT_EQ(dir.read("Jürgen\\réglages.json"), "ü");
    // The listing covers the top level only, so the file inside the new directory does not appear.
    EXPECT_EQ(dir.entries(), Entries{"Jürgen"});
}

TEST(AtomicFileWindows, PathWithoutDirectoryUsesTheCurrentDirectory) {
    TempDir dir;
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(to_wide(dir.path()).c_str()));
    // The current directory belongs to the whole process, so it is put back straight after the
    // write, before the result is checked.
    const bool written = write_file_atomically("plain.json", "here", ExistingFile::Replace);
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("plain.json"), "here");
    EXPECT_EQ(dir.entries(), Entries{"plain.json"});
}

TEST(AtomicFileWindows, FailuresLeaveTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string target;  // relative to the temp dir
        ExistingFile existing;
    };
    const Case cases[] = {
        {"missing directory", "missing\\a.json", ExistingFile::Replace},
        {"parent is a file", "old.json\\a.json", ExistingFile::Replace},
        {"target is a directory", "sub", ExistingFile::Replace},
        {"target is a directory, keep", "sub", ExistingFile::Keep},
        {"path names no file", "sub\\", ExistingFile::Replace},
        {"path names no file, forward slash", "sub/", ExistingFile::Replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("old.json", "old content");
        ASSERT_TRUE(CreateDirectoryW(to_wide(dir.file("sub")).c_str(), nullptr));
        EXPECT_FALSE(write_file_atomically(dir.file(c.target), "new", c.existing));
        EXPECT_EQ(dir.read("old.json"), "old content");
        EXPECT_EQ(dir.entries(), (Entries{"old.json", "sub"}));
        // The listing above does not look inside sub, so a temporary file left there has to be
        // looked for separately.
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(to_wide(dir.file("sub")))));
    }
}

// Another program holds the settings open without letting anyone delete or
// rename them (an editor, a virus scanner): the replacement fails cleanly and
// the file keeps its content.
TEST(AtomicFileWindows, TargetHeldOpenWithoutDeleteSharingFailsCleanly) {
    TempDir dir;
    dir.write("settings.json", "old content");
    // Leaving out FILE_SHARE_DELETE is what blocks the replacement; other programs may still read
    // and write the file while this handle is open.
    const HANDLE holder = CreateFileW(to_wide(dir.file("settings.json")).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_file_atomically(dir.file("settings.json"), "new", ExistingFile::Replace));
    CloseHandle(holder);
    EXPECT_EQ(dir.read("settings.json"), "old content");
    EXPECT_EQ(dir.entries(), Entries{"settings.json"});
    // The same call succeeds once the handle is closed, which ties the earlier failure to the
    // holder.
    EXPECT_TRUE(write_file_atomically(dir.file("settings.json"), "new", ExistingFile::Replace));
    EXPECT_EQ(dir.read("settings.json"), "new");
}

// Writers on several threads: the file always ends up as one writer's whole
// content, never a mix, and no temporary file is left.
TEST(AtomicFileWindows, ConcurrentReplacementsNeverMix) {
    TempDir dir;
    std::vector<std::thread> writers;
    for (char c = 'a'; c < 'a' + 6; ++c) {
        // The letter is captured by value because the loop changes it while the threads run. The
        // directory can be captured by reference since all threads are joined before it goes out
        // of scope.
        writers.emplace_back([&dir, c] {
            for (int i = 0; i < 5; ++i) {
                // Each writer fills the file with 4096 copies of its own letter, so a mix of two
                // writers would show as differing letters. All 6 × 5 = 30 writes must succeed,
                // even when they collide.
                EXPECT_TRUE(write_file_atomically(dir.file("f"), std::string(4096, c), ExistingFile::Replace));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // A missing file becomes empty text, which the size check stops before front() is called, as
    // that is undefined on an empty string.
    const std::string content = dir.read("f").value_or("");
    ASSERT_EQ(content.size(), 4096U);
    EXPECT_EQ(content, std::string(4096, content.front()));
    EXPECT_EQ(dir.entries(), Entries{"f"});
}

// First writer wins across threads: exactly one Keep write succeeds.
TEST(AtomicFileWindows, RacingKeepWritersHaveExactlyOneWinner) {
    TempDir dir;
    std::atomic<int> winners{0};
    std::vector<std::thread> writers;
    for (char c = 'a'; c < 'a' + 4; ++c) {
        writers.emplace_back([&, c] {
            if (write_file_atomically(dir.file("instance.json"), std::string(1, c), ExistingFile::Keep)) {
                ++winners;
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(winners.load(), 1);
    // Any of the four letters may win, so only the length of one byte is checked.
    EXPECT_EQ(dir.read("instance.json").value_or("").size(), 1U);
    EXPECT_EQ(dir.entries(), Entries{"instance.json"});
}

}  // namespace
}  // namespace crv
