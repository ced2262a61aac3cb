#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "linux/single_instance.h"

namespace crv::linux_platform {
namespace {

namespace fs = std::filesystem;

class RaiseCounter {
public:
    platform_abi::InstanceHandler handler() {
        return [this] {
            std::lock_guard lock(m_mutex);
            ++m_count;
            m_changed.notify_all();
        };
    }
    // Waits until at least `count` raises arrived; false after the time limit.
    bool wait_for(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }
    int count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;  // guards m_count
    std::condition_variable m_changed;
    int m_count = 0;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/crv-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        chmod(m_runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        stop_instance_listener("key");
        fs::remove_all(m_runtime);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Sends raw bytes as a second instance would.
    static void send_bytes(const std::string& key, const std::string& bytes) {
        const std::optional<std::string> path = instance_socket_path(key);
        ASSERT_TRUE(path);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path->c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

    std::string m_runtime;
};

TEST_F(SingleInstance, SecondLaunchRaisesTheFirstOnce) {
    RaiseCounter raises;
    EXPECT_FALSE(signal_existing_instance("key"));
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    EXPECT_TRUE(start_instance_listener("key", raises.handler()));  // already running
    EXPECT_EQ(instance_socket_path("key"), m_runtime + "/velinor-desktop-key.sock");

    EXPECT_TRUE(signal_existing_instance("key"));
    EXPECT_TRUE(raises.wait_for(1));
    EXPECT_TRUE(signal_existing_instance("key"));
    EXPECT_TRUE(raises.wait_for(2));
}

TEST_F(SingleInstance, OnlyMessagesHoldingRaiseCount) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    send_bytes("key", "rais");
    send_bytes("key", "xxraiseyy");
    ASSERT_TRUE(raises.wait_for(1));
    // The listener serves clients in order, so the first message was judged
    // before the second raised.
    EXPECT_EQ(raises.count(), 1);
}

TEST_F(SingleInstance, DifferentKeysDoNotSeeEachOther) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    EXPECT_FALSE(signal_existing_instance("other-key"));
}

TEST_F(SingleInstance, StopWithoutClientsIsPromptAndRemovesTheSocket) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    stop_instance_listener("key");
    EXPECT_FALSE(fs::exists(*instance_socket_path("key")));
    EXPECT_FALSE(signal_existing_instance("key"));
}

TEST_F(SingleInstance, SocketLeftByADeadInstanceIsTakenOver) {
    const std::string path = *instance_socket_path("key");
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);  // the file stays, nobody listens

    RaiseCounter raises;
    EXPECT_FALSE(signal_existing_instance("key"));
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    EXPECT_TRUE(signal_existing_instance("key"));
    EXPECT_TRUE(raises.wait_for(1));
}

TEST_F(SingleInstance, KeysThatCouldNameAnotherPathAreRefused) {
    for (const char* key : {"", "../x", "a/b", "a b", "key\n"}) {
        EXPECT_FALSE(instance_socket_path(key)) << key;
        EXPECT_FALSE(signal_existing_instance(key)) << key;
    }
    EXPECT_FALSE(instance_socket_path(std::string(65, 'a')));
}

TEST_F(SingleInstance, SharedRuntimeDirectoryIsNotUsed) {
    chmod(m_runtime.c_str(), 0777);
    const std::optional<std::string> path = instance_socket_path("key");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->rfind(m_runtime, 0), std::string::npos);
    EXPECT_EQ(path->rfind("/tmp/velinor-desktop-", 0), 0U);
}

}  // namespace
}  // namespace crv::linux_platform
