// Atomic file cases only POSIX systems can show; the shared promises are in
// tests/contract/atomic_file_contract_tests.cpp.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace crv {
namespace {

using testing::TempDir;
using Entries = std::vector<std::string>;

// Nobody, not even root, may create files in /proc.
TEST(AtomicFilePosix, ADirectoryNobodyMayWriteFailsCleanly) {
    EXPECT_FALSE(write_file_atomically("/proc/velinor-settings.json", "new", ExistingFile::Replace));
    EXPECT_FALSE(write_file_atomically("/proc/velinor-settings.json", "new", ExistingFile::Keep));
}

// A disk that fills up mid-write: the file size limit makes the write fail
// after the temporary file exists and has taken some bytes.
TEST(AtomicFilePosix, FailedWriteKeepsTheOldContent) {
    TempDir dir;
    dir.write("settings.json", "old content");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write_file_atomically(dir.file("settings.json"), std::string(1000, 'x'), ExistingFile::Replace);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("settings.json"), "old content");
    EXPECT_EQ(dir.entries(), Entries{"settings.json"});
}

}  // namespace
}  // namespace crv
