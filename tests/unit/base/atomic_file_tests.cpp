/*
 * Checks that writing or moving a file leaves either the old content or the whole new content
 * under the target name. Each test works in its own temporary directory and most of them compare
 * its full listing, so a leftover temporary file fails them as surely as wrong content. Failures
 * are provoked with bad paths and a file size limit, and mixing with concurrent writers. The tests
 * that change the current directory, the size limit or a signal handler put them back before their
 * checks.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace crv {
namespace {

using testing::TempDir;
using Entries = std::vector<std::string>;

TEST(AtomicFile, ReplaceCreatesAndReplacesLeavingNoTemporaryFile) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "first", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "first");
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "second, longer", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "second, longer");
    // Empty content is a valid write: the file must remain and be empty. A read without a value
    // would not compare equal to the empty string.
    EXPECT_TRUE(write_file_atomically(dir.file("a.json"), "", ExistingFile::Replace));
    EXPECT_EQ(dir.read("a.json"), "");
    EXPECT_EQ(dir.entries(), Entries{"a.json"});
}

// The return value tells a caller whether its own content was stored, so of two creators only the
// first gets true.
TEST(AtomicFile, KeepCreatesOnceAndNeverReplaces) {
    TempDir dir;
    EXPECT_TRUE(write_file_atomically(dir.file("id.json"), "winner", ExistingFile::Keep));
    EXPECT_FALSE(write_file_atomically(dir.file("id.json"), "loser", ExistingFile::Keep));
    EXPECT_EQ(dir.read("id.json"), "winner");
    EXPECT_EQ(dir.entries(), Entries{"id.json"});
}

TEST(AtomicFile, MovingAsideNeverReplacesAnExistingFile) {
    TempDir dir;
    dir.write("a", "first");
    dir.write("taken", "other");
    EXPECT_FALSE(move_file_without_replacing(dir.file("a"), dir.file("taken")));
    EXPECT_EQ(dir.read("taken"), "other");
    EXPECT_TRUE(move_file_without_replacing(dir.file("a"), dir.file("b")));
    EXPECT_EQ(dir.read("b"), "first");
    EXPECT_EQ(dir.entries(), (Entries{"b", "taken"}));
    // The file "a" was moved to "b" above, so this move has no source and must report failure.
    EXPECT_FALSE(move_file_without_replacing(dir.file("a"), dir.file("c")));
}

TEST(AtomicFile, PathWithoutDirectoryUsesTheCurrentDirectory) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool written = write_file_atomically("plain.json", "here", ExistingFile::Replace);
    // The current directory belongs to the whole process, so it is restored right after the call,
    // before a check can fail.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("plain.json"), "here");
    EXPECT_EQ(dir.entries(), Entries{"plain.json"});
}

TEST(AtomicFile, FailuresLeaveTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string target;  // relative to the temp dir unless absolute
        ExistingFile existing;
    };
    const Case cases[] = {
        {"missing directory", "missing/a.json", ExistingFile::Replace},
        {"parent is a file", "old.json/a.json", ExistingFile::Replace},
        {"target is a directory", "sub", ExistingFile::Replace},
        {"target is a directory, keep", "sub", ExistingFile::Keep},
        {"path names no file", "sub/", ExistingFile::Replace},
        // Nobody, not even root, may create files there.
        {"directory not writable", "/proc/velinor-settings.json", ExistingFile::Replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps one failure's leftovers from hiding or causing another.
        TempDir dir;
        dir.write("old.json", "old content");
        std::filesystem::create_directory(dir.file("sub"));
        // Looks at the first character, so a case's target must not be empty.
        std::filesystem::path target = c.target.front() == '/' ? c.target : dir.file(c.target);
        EXPECT_FALSE(write_file_atomically(target.string(), "new", c.existing));
        EXPECT_EQ(dir.read("old.json"), "old content");
        EXPECT_EQ(dir.entries(), (Entries{"old.json", "sub"}));
        // The listing above does not look inside "sub", where a temporary file for the target
        // "sub/" could be left.
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("sub")));
    }
}

// A disk that fills up mid-write: the file size limit makes the write fail
// after the temporary file exists and has taken some bytes.
TEST(AtomicFile, FailedWriteKeepsTheOldContent) {
    TempDir dir;
    dir.write("settings.json", "old content");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error the function can handle.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered; the hard limit stays, so an ordinary user may raise it
    // again. Of the 1000 bytes at most 4 fit.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write_file_atomically(dir.file("settings.json"), std::string(1000, 'x'), ExistingFile::Replace);
    // The limit applies to every file this process writes, test reports included, so it is lifted
    // before anything is checked.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("settings.json"), "old content");
    EXPECT_EQ(dir.entries(), Entries{"settings.json"});
}

// Writers on several threads: the file always ends up as one writer's whole
// content, never a mix, and no temporary file is left.
TEST(AtomicFile, ConcurrentReplacementsNeverMix) {
    TempDir dir;
    std::vector<std::thread> writers;
    for (char c = 'a'; c < 'a' + 6; ++c) {
        // The letter is captured by value because the loop changes it while the threads run. Six
        // writers, 'a' to 'f', make 30 replacements in all.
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
    // Stops the test on a missing or short file, as front() below needs content.
    ASSERT_EQ(content.size(), 4096U);
    // Which writer comes last is open, so the first byte names the winner and all others must
    // match it.
    EXPECT_EQ(content, std::string(4096, content.front()));
    EXPECT_EQ(dir.entries(), Entries{"f"});
}

}  // namespace
}  // namespace crv
