#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "logging/log_file.h"
#include "tests/support/temp_dir.h"

namespace crv::logging {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
protected:
    std::string path(std::string_view suffix = "") const { return m_path + std::string(suffix); }

    static void write_file(const std::string& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string read_file(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    const crv::testing::TempDir m_temp;
    const fs::path m_dir = m_temp.path();
    const std::string m_path = m_temp.file("velinor-desktop.log");
};

// Small enough that the rotation tests write kilobytes, not the program's
// ten megabytes.
constexpr std::uint64_t kLimit = 1000;

TEST_F(LogFileTest, OpeningRotatesEveryOldFileAndStartsEmpty) {
    write_file(path(), "run 4");
    write_file(path(".1"), "run 3");
    write_file(path(".2"), "run 2");
    write_file(path(".3"), "run 1");
    auto file = open_log_file(path());
    ASSERT_TRUE(file);
    EXPECT_EQ(read_file(path()), "");
    EXPECT_EQ(read_file(path(".1")), "run 4");
    EXPECT_EQ(read_file(path(".2")), "run 3");
    EXPECT_EQ(read_file(path(".3")), "run 2");
    EXPECT_EQ(file->bytes_written(), 0U);
}

TEST_F(LogFileTest, OpeningWithOnlyTheLogKeepsItAsTheFirstOldFile) {
    write_file(path(), "previous run");
    ASSERT_TRUE(open_log_file(path()));
    EXPECT_EQ(read_file(path(".1")), "previous run");
    EXPECT_FALSE(fs::exists(path(".2")));
    EXPECT_FALSE(fs::exists(path(".3")));
}

TEST_F(LogFileTest, OpeningFailsWhenTheFileCannotBeCreatedOrRotated) {
    EXPECT_FALSE(open_log_file((m_dir / "missing" / "x.log").string()));
    // A directory in the way of a rename: P.2 cannot become P.3.
    write_file(path(".2"), "old");
    fs::create_directories(path(".3") + "/occupied");
    EXPECT_FALSE(open_log_file(path()));
    EXPECT_FALSE(fs::exists(path()));
}

TEST_F(LogFileTest, ALineCrossingTheLimitGoesWholeToANewFile) {
    auto file = open_log_file(path(), kLimit);
    ASSERT_TRUE(file);
    const std::string big(900 - 1, 'a');
    ASSERT_TRUE(file->write(big + "\n"));
    const std::string line = std::string(100, 'b') + "\n";
    ASSERT_TRUE(file->write(line));
    EXPECT_EQ(fs::file_size(path(".1")), 900U);
    EXPECT_EQ(read_file(path()), line);
    EXPECT_EQ(file->bytes_written(), line.size());
}

// The one test at the program's own limit: the default must stay ten MiB.
TEST_F(LogFileTest, FillingExactlyToTheLimitDoesNotRotate) {
    ASSERT_EQ(kLogRotationLimit, 10U * 1024 * 1024);
    auto file = open_log_file(path());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(std::string(kLogRotationLimit - 10, 'a')));
    ASSERT_TRUE(file->write(std::string(10, 'b')));
    EXPECT_FALSE(fs::exists(path(".1")));
    EXPECT_EQ(fs::file_size(path()), kLogRotationLimit);
    ASSERT_TRUE(file->write("c"));
    EXPECT_EQ(read_file(path()), "c");
}

TEST_F(LogFileTest, ALineLongerThanTheLimitGetsAFreshFileOfItsOwn) {
    auto file = open_log_file(path(), kLimit);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("first\n"));
    ASSERT_TRUE(file->write(std::string(kLimit + 1, 'z')));
    EXPECT_EQ(read_file(path(".1")), "first\n");
    EXPECT_EQ(fs::file_size(path()), kLimit + 1);
}

TEST_F(LogFileTest, AFailedRotationLosesTheLineAndKeepsTheOldFile) {
    auto file = open_log_file(path(), kLimit);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(std::string(kLimit - 1, 'a')));
    write_file(path(".2"), "old");
    fs::create_directories(path(".3") + "/occupied");

    EXPECT_FALSE(file->write("lost\n"));
    EXPECT_EQ(fs::file_size(path()), kLimit - 1);
    // A line that still fits goes to the old file.
    EXPECT_TRUE(file->write("k"));
    EXPECT_EQ(fs::file_size(path()), kLimit);

    // Once the obstacle is gone, the next line rotates.
    fs::remove_all(path(".3"));
    EXPECT_TRUE(file->write("next\n"));
    EXPECT_EQ(read_file(path()), "next\n");
    EXPECT_EQ(fs::file_size(path(".1")), kLimit);
    EXPECT_EQ(read_file(path(".3")), "old");
}

// While no descriptor is left, renames still work but no file can be created.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowest_free = ::dup(0);
        ::close(lowest_free);
        rlimit tight = m_saved;
        tight.rlim_cur = static_cast<rlim_t>(lowest_free);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved{};
};

TEST_F(LogFileTest, AFailedCreationAfterRotationDoesNotRotateAgainForEachLine) {
    write_file(path(), "older run");  // becomes ".1" at the start
    auto file = open_log_file(path(), kLimit);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(std::string(kLimit - 1, 'a')));
    {
        const NoFreeDescriptors exhausted;
        EXPECT_FALSE(file->write("lost 1\n"));
        EXPECT_FALSE(file->write("lost 2\n"));
        EXPECT_FALSE(file->write("lost 3\n"));
    }
    // One rotation: the full file is ".1", the older run ".2", nothing pushed
    // further along.
    EXPECT_EQ(fs::file_size(path(".1")), kLimit - 1);
    EXPECT_EQ(read_file(path(".2")), "older run");
    EXPECT_FALSE(fs::exists(path(".3")));

    // Once a file can be created again, the next line goes to a fresh one.
    EXPECT_TRUE(file->write("next\n"));
    EXPECT_EQ(read_file(path()), "next\n");
    EXPECT_EQ(fs::file_size(path(".1")), kLimit - 1);
    EXPECT_EQ(read_file(path(".2")), "older run");
}

TEST_F(LogFileTest, OnlyTheUserMayReadTheLog) {
    const mode_t saved_mask = ::umask(0);  // whatever the umask, the file is private
    auto file = open_log_file(path());
    ::umask(saved_mask);
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::status(path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace crv::logging
