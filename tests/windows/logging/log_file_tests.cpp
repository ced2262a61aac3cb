#include "logging/log_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>

#include "base/wide_text.h"
#include "logging/local_time.h"
#include "tests/support/temp_dir.h"

namespace crv::logging {
namespace {

using testing::TempDir;

// Windows refuses to rename an open file unless it was opened for sharing
// deletion; the log rotates while its own writer still holds it, and a viewer
// may have it open too.
TEST(LogFileWindows, RotatesWhileTheFileIsOpenInThisAndAnotherProcess) {
    TempDir dir;
    const std::string path = dir.file("velinor-desktop.log");
    auto first = open_log_file(path);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->write("first run\n"));

    // A viewer that lets others write and delete, as log viewers do.
    const HANDLE viewer = CreateFileW(to_wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);

    auto second = open_log_file(path);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->write("second run\n"));
    // The old writer's handle follows its file to the new name.
    ASSERT_TRUE(first->write("late line\n"));
    CloseHandle(viewer);

    EXPECT_EQ(dir.read("velinor-desktop.log"), "second run\n");
    EXPECT_EQ(dir.read("velinor-desktop.log.1"), "first run\nlate line\n");
}

TEST(LogFileWindows, RotationReplacesTheOldestFiles) {
    TempDir dir;
    const std::string path = dir.file("velinor-desktop.log");
    dir.write("velinor-desktop.log", "run 4");
    dir.write("velinor-desktop.log.1", "run 3");
    dir.write("velinor-desktop.log.2", "run 2");
    dir.write("velinor-desktop.log.3", "run 1");
    ASSERT_TRUE(open_log_file(path));
    EXPECT_EQ(dir.read("velinor-desktop.log"), "");
    EXPECT_EQ(dir.read("velinor-desktop.log.1"), "run 4");
    EXPECT_EQ(dir.read("velinor-desktop.log.2"), "run 3");
    EXPECT_EQ(dir.read("velinor-desktop.log.3"), "run 2");
}

TEST(LogFileWindows, MissingFolderGivesNoFile) {
    TempDir dir;
    EXPECT_FALSE(open_log_file(dir.file("missing\\velinor-desktop.log")));
}

using Stamp = std::array<int, 7>;

Stamp stamp_of(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// Read between two readings of the system's local time, every field down to
// the millisecond must lie between them: a swapped field, a month counted
// from zero or a lost millisecond puts it outside.
TEST(LocalTimeWindows, MatchesTheSystemsLocalTime) {
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const std::optional<LocalTime> now = local_time_now();
    SYSTEMTIME after{};
    GetLocalTime(&after);
    ASSERT_TRUE(now);
    const Stamp read{now->year, now->month, now->day, now->hour, now->minute, now->second, now->millisecond};
    EXPECT_LE(stamp_of(before), read);
    EXPECT_LE(read, stamp_of(after));
}

}  // namespace
}  // namespace crv::logging
