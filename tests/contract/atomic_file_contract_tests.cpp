// What base/atomic_file.h promises on every system; this file is compiled
// into the Linux unit tests and the Windows tests alike. Cases only one
// system can show are in atomic_file_posix_tests.cpp and
// atomic_file_windows_tests.cpp.
#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace crv {
namespace {

using testing::native_path;
using testing::TempDir;
using Entries = std::vector<std::string>;

// Path characters are wchar_t on Windows, so the cast is needed before the separator can be joined
// to a std::string.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// Three writes go to one name: new, longer and empty. The exact directory listing at the end would
// show a leftover temporary file under whatever name it had.
TEST(AtomicFile, ReplaceCreatesAndReplacesLeavingNoTemporaryFile) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "first", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "first");
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "second, longer", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "second, longer");
    // Empty content must still replace the old text: the file stays present and reads as empty.
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "");
    EXPECT_EQ(dir.entries(), Entries{"a.json"});
}

TEST(AtomicFile, KeepCreatesOnceAndNeverReplaces) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("id.json"), "winner", ExistingFile::Keep));
    // The refused write reports false, and the listing below shows that it also cleaned up after
    // itself.
    EXPECT_FALSE(write_file_atomically(dir.file("id.json"), "loser", ExistingFile::Keep));
    EXPECT_EQ(dir.read("id.json"), "winner");
    EXPECT_EQ(dir.entries(), Entries{"id.json"});
}

TEST(AtomicFile, MovingAsideNeverReplacesAnExistingFile) {
    TempDir dir;
    dir.write("a", "first");
    dir.write("taken", "other");
    // The refused move must leave its source in place as well; the move to "b" below can only
    // succeed if "a" is still there.
    EXPECT_FALSE(move_file_without_replacing(dir.file("a"), dir.file("taken")));
    EXPECT_EQ(dir.read("taken"), "other");
    EXPECT_TRUE(move_file_without_replacing(dir.file("a"), dir.file("b")));
    EXPECT_EQ(dir.read("b"), "first");
    EXPECT_EQ(dir.entries(), (Entries{"b", "taken"}));
    // "a" has gone to "b" by now, so this covers a missing source with a free target name.
    EXPECT_FALSE(move_file_without_replacing(dir.file("a"), dir.file("c")));
}

// The current directory belongs to the whole process, so the result is kept in `written` and the
// old directory restored before anything is checked. That also moves the process out of the
// temporary directory before it is removed.
TEST(AtomicFile, PathWithoutDirectoryUsesTheCurrentDirectory) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(native_path(dir.path()));
    const bool written = write_file_atomically("plain.json", "here", ExistingFile::Replace);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("plain.json"), "here");
    EXPECT_EQ(dir.entries(), Entries{"plain.json"});
}

TEST(AtomicFile, FailuresLeaveTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string target;  // relative to the temp dir
        ExistingFile existing;
    };
    // Each target fails for a different reason: no parent, a parent that is a regular file, a
    // directory in the file's place under both modes, and a path ending in a separator. A fresh
    // directory per case keeps one failure from affecting the next.
    const Case cases[] = {
        {"missing directory", std::string("missing") + kSeparator + "a.json", ExistingFile::Replace},
        {"parent is a file", std::string("old.json") + kSeparator + "a.json", ExistingFile::Replace},
        {"target is a directory", "sub", ExistingFile::Replace},
        {"target is a directory, keep", "sub", ExistingFile::Keep},
        {"path names no file", std::string("sub") + kSeparator, ExistingFile::Replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("old.json", "old content");
        ASSERT_TRUE(std::filesystem::create_directory(native_path(dir.file("sub"))));
        EXPECT_FALSE(write_file_atomically(dir.file(c.target), "new", c.existing));
        EXPECT_EQ(dir.read("old.json"), "old content");
        EXPECT_EQ(dir.entries(), (Entries{"old.json", "sub"}));
        // A temporary file made beside the target would land inside "sub" in the trailing
        // separator case, where the listing of the outer directory cannot show it.
        EXPECT_TRUE(std::filesystem::is_empty(native_path(dir.file("sub"))));
    }
}

// Writers on several threads: the file always ends up as one writer's whole
// content, never a mix, and no temporary file is left.
TEST(AtomicFile, ConcurrentReplacementsNeverMix) {
    TempDir dir;
    std::vector<std::thread> writers;
    // Six writers, 'a' to 'f', replace the file five times each, 30 writes in all. Each writes
    // 4096 copies of its own letter, so a mix of two writers would show as a second letter.
    for (char c = 'a'; c < 'a' + 6; ++c) {
        writers.emplace_back([&dir, c] {
            for (int i = 0; i < 5; ++i) {
                EXPECT_TRUE(write_file_atomically(dir.file("f"), std::string(4096, c), ExistingFile::Replace));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const std::string content = dir.read("f").value_or("");
    // Stops the test on a missing or short file, because front() below needs a non-empty string.
    ASSERT_EQ(content.size(), 4096U);
    EXPECT_EQ(content, std::string(4096, content.front()));
    EXPECT_EQ(dir.entries(), Entries{"f"});
}

// First writer wins across threads: exactly one Keep write succeeds.
TEST(AtomicFile, RacingKeepWritersHaveExactlyOneWinner) {
    TempDir dir;
    std::atomic<int> winners{0};
    std::vector<std::thread> writers;
    for (char c = 'a'; c < 'a' + 4; ++c) {
        // The letter is captured by value because the loop changes `c` while the threads run; the
        // counter is shared by reference and therefore atomic.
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
    // Any of the four letters may win, so only the length is checked: one character is one
    // writer's whole content.
    EXPECT_EQ(dir.read("instance.json").value_or("").size(), 1U);
    EXPECT_EQ(dir.entries(), Entries{"instance.json"});
}

}  // namespace
}  // namespace crv
