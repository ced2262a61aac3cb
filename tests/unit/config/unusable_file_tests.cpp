/*
 * Breaks settings files in a temporary directory, moves them aside with set_aside and checks the
 * record it returns: the path asked for, and the new name, which is empty when nothing could be
 * moved.
 */
#include "config/unusable_file.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::TempDir;

TEST(SetAside, MovesTheFileToADatedNameThatIsFree) {
    TempDir dir;
    dir.write("settings.json", "{,}");
    const UnusableFile first = set_aside(dir.file("settings.json"));
    ASSERT_TRUE(first.kept_as);
    EXPECT_EQ(first.path, dir.file("settings.json"));
    EXPECT_TRUE(std::regex_match(*first.kept_as, std::regex(".*/settings\\.json\\.corrupt-\\d{8}-\\d{6}")))
        << *first.kept_as;

    // A second broken file within the same second takes the next free name.
    dir.write("settings.json", "second");
    const UnusableFile second = set_aside(dir.file("settings.json"));
    ASSERT_TRUE(second.kept_as);
    EXPECT_NE(*second.kept_as, *first.kept_as);
    // Both contents are read back, because a second move that reused the first name would have
    // overwritten the earlier copy.
    EXPECT_EQ(dir.read(std::filesystem::path(*first.kept_as).filename().string()), "{,}");
    EXPECT_EQ(dir.read(std::filesystem::path(*second.kept_as).filename().string()), "second");
    EXPECT_FALSE(dir.read("settings.json"));
}

TEST(SetAside, AFileThatCannotBeMovedStaysAndIsSaidSo) {
    TempDir dir;
    // Nothing was ever written under gone.json, so the move fails and kept_as stays empty.
    EXPECT_FALSE(set_aside(dir.file("gone.json")).kept_as);
}

}  // namespace
}  // namespace crv::config
