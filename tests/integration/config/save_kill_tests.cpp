// settings.json and instance.json under SIGKILL. A child process (forked, so
// each round costs a millisecond or two) saves with the program's own code
// and is killed at a random moment; after every kill the file must be one of
// the versions written, whole, and in its place.
//
// The files live in memory (/dev/shm) where there is one: a kill cannot
// interrupt a disk flush, so on a disk each round would last a flush; what a
// killed process leaves behind depends on the order of the steps, not on the
// flush.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config/file_text.h"
#include "config/instance_file.h"
#include "config/settings.h"
#include "config/settings_json.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using crv::config::Settings;

constexpr int kRounds = 1000;

// A fresh directory, in memory when the machine has a memory file system.
std::unique_ptr<crv::testing::TempDir> kill_dir() {
    if (!std::filesystem::is_directory("/dev/shm")) {
        return std::make_unique<crv::testing::TempDir>();
    }
    const crv::testing::ScopedEnv in_memory("TMPDIR", "/dev/shm");
    return std::make_unique<crv::testing::TempDir>();
}

// Version `n` of the record: its server URL names the version, and the
// versions differ in length, so a file holding parts of two cannot pass.
Settings version(int n) {
    Settings record;
    record.server_url = "https://v" + std::to_string(n) + ".example/" + std::string(n % 50 * 40, 'p');
    return record;
}

// The version a server URL names, if it names one.
std::optional<int> version_of(const std::string& server_url) {
    const std::string prefix = "https://v";
    const std::size_t dot = server_url.find('.');
    if (!server_url.starts_with(prefix) || dot == std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(server_url.substr(prefix.size(), dot - prefix.size()));
}

std::chrono::microseconds random_delay(std::mt19937& random, int max_us) {
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, max_us)(random));
}

// Waits until the file at `path` has been replaced `count` times.
void wait_for_replacements(const std::string& path, int count) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    struct stat previous {};
    ::stat(path.c_str(), &previous);
    while (count > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the saving child replaced nothing for 20 s";
            return;
        }
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && now.st_ino != previous.st_ino) {
            previous = now;
            --count;
        }
        std::this_thread::sleep_for(20us);
    }
}

void kill_and_reap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Removes the temporary files a killed writer left beside the target; the
// count tells whether kills landed inside a save.
int remove_leftovers(const crv::testing::TempDir& dir, const std::string& target) {
    int removed = 0;
    for (const std::string& name : dir.entries()) {
        if (name != target) {
            EXPECT_TRUE(name.starts_with("." + target + ".tmp-")) << name;
            std::filesystem::remove(dir.file(name));
            ++removed;
        }
    }
    return removed;
}

TEST(SaveKill, SettingsFileIsAlwaysOneWholeVersion) {
    const auto kept = kill_dir();
    const crv::testing::TempDir& dir = *kept;
    const std::string path = dir.file("settings.json");
    ASSERT_TRUE(crv::config::write_settings_file(path, version(0)));
    std::mt19937 random(std::random_device{}());

    int interrupted_saves = 0;
    int newer_versions = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int first = round * 100000 + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The program's own path: each change hands a snapshot to the
            // save thread, which writes the newest one.
            crv::config::set_settings_path(path);
            for (int n = first;; ++n) {
                crv::config::set_server_url(version(n).server_url);
                crv::config::save_settings();
                std::this_thread::sleep_for(20us);
            }
        }
        // The kill comes after none, one or two saves of the child (each puts
        // a new file in place), at a random moment after that: counted in
        // saves, not in time, so that a busy machine shifts nothing.
        wait_for_replacements(path, std::uniform_int_distribution<int>(0, 2)(random));
        std::this_thread::sleep_for(random_delay(random, 300));
        kill_and_reap(child);

        const crv::config::FileText file = crv::config::read_file_text(path);
        ASSERT_EQ(file.state, crv::config::FileText::State::Read) << "round " << round;
        Settings record;
        ASSERT_TRUE(crv::config::read_settings_json(file.text, record)) << "round " << round << ":\n"
                                                                        << file.text;
        const std::optional<int> n = version_of(record.server_url);
        ASSERT_TRUE(n.has_value()) << record.server_url;
        ASSERT_EQ(file.text, crv::config::settings_file_json(version(*n))) << "round " << round;
        newer_versions += *n >= first ? 1 : 0;
        interrupted_saves += remove_leftovers(dir, "settings.json") > 0 ? 1 : 0;
    }
    // The kills must have met the child both between saves and inside them.
    EXPECT_GT(newer_versions, 0);
    EXPECT_GT(interrupted_saves, 0);
    std::printf("%d kills: %d after a new version was saved, %d inside a save\n", kRounds, newer_versions,
                interrupted_saves);
}

// One racer: once `go` is readable, finds or creates the identity and
// reports it on `report`.
[[noreturn]] void race_for_identity(const std::string& path, int go, int report) {
    char start = 0;
    (void)!::read(go, &start, 1);
    const std::string identity = crv::config::load_or_create_instance_id(path).identity + "\n";
    (void)!::write(report, identity.data(), identity.size());
    ::_exit(0);
}

std::string read_report(int fd) {
    std::string text;
    char buffer[128];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(SaveKill, RacingFirstWritesOfTheIdentityLeaveOneWholeFile) {
    const auto kept = kill_dir();
    const crv::testing::TempDir& dir = *kept;
    const std::string path = dir.file("instance.json");
    std::mt19937 random(std::random_device{}());

    int both_finished = 0;
    int files_written = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove(path);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        int reports[2];
        for (int i = 0; i < 2; ++i) {
            int pipe_fds[2];
            ASSERT_EQ(::pipe(pipe_fds), 0);
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(pipe_fds[0]);
                race_for_identity(path, go[0], pipe_fds[1]);
            }
            ::close(pipe_fds[1]);
            reports[i] = pipe_fds[0];
        }
        ASSERT_EQ(::write(go[1], "go", 2), 2);
        ::close(go[0]);
        ::close(go[1]);
        // Every fourth round both racers run to the end; in the others each
        // is killed at a moment of its own, or has finished by then.
        for (const pid_t child : children) {
            if (round % 4 == 0) {
                int status = 0;
                ::waitpid(child, &status, 0);
            } else {
                std::this_thread::sleep_for(random_delay(random, 2000));
                kill_and_reap(child);
            }
        }
        std::vector<std::string> identities;
        for (const int report : reports) {
            const std::string text = read_report(report);
            ::close(report);
            if (!text.empty()) {
                ASSERT_TRUE(text.ends_with("\n")) << text;
                identities.push_back(text.substr(0, text.size() - 1));
            }
        }

        const crv::config::FileText file = crv::config::read_file_text(path);
        if (file.state == crv::config::FileText::State::Missing) {
            ASSERT_TRUE(identities.empty()) << "round " << round << ": an identity was reported but not stored";
        } else {
            ASSERT_EQ(file.state, crv::config::FileText::State::Read);
            const std::optional<std::string> stored = crv::config::instance_id_from_json(file.text);
            ASSERT_TRUE(stored.has_value()) << "round " << round << ":\n"
                                            << file.text;
            ASSERT_EQ(file.text, crv::config::instance_file_json(*stored));
            for (const std::string& identity : identities) {
                ASSERT_EQ(identity, *stored) << "round " << round;
            }
            ++files_written;
        }
        both_finished += identities.size() == 2 ? 1 : 0;
        remove_leftovers(dir, "instance.json");
    }
    EXPECT_GE(both_finished, kRounds / 4);
    std::printf("%d races: %d with both racers done, %d left a file\n", kRounds, both_finished, files_written);
}

}  // namespace
