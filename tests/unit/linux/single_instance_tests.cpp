// Single-instance cases only Linux shows: the socket file, raw messages,
// keys and runtime directories. The shared promises are in
// tests/contract/single_instance_contract_tests.cpp.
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
#include "tests/contract/single_instance_contract.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::linux_platform {
namespace {

namespace fs = std::filesystem;

using contract::RaiseCounter;

class SingleInstance : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ended the test early, so no listener outlives its test. The
    // fixture's members are still alive here, so XDG_RUNTIME_DIR still names the test's own
    // directory.
    void TearDown() override { stop_instance_listener("key"); }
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

    // The order of these three members matters: the path is read from the directory and the
    // variable is set from the path. Destruction runs in reverse, so the variable's guard goes
    // before the directory it names.
    const testing::TempDir m_dir;  // private to the user, as a runtime directory is
    const std::string m_runtime = m_dir.path();
    const testing::ScopedEnv m_runtime_env{"XDG_RUNTIME_DIR", m_runtime};
};

TEST_F(SingleInstance, TheSocketLivesInThePrivateRuntimeDirectory) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    EXPECT_EQ(instance_socket_path("key"), m_runtime + "/velinor-desktop-key.sock");
    EXPECT_TRUE(fs::is_socket(m_runtime + "/velinor-desktop-key.sock"));
}

TEST_F(SingleInstance, OnlyMessagesHoldingRaiseCount) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    // One letter short of the word, so it must not count. In the next message the word sits
    // between other bytes and still counts.
    send_bytes("key", "rais");
    send_bytes("key", "xxraiseyy");
    ASSERT_TRUE(raises.wait_for(1));
    // The listener serves clients in order, so the first message was judged
    // before the second raised.
    EXPECT_EQ(raises.count(), 1);
}

TEST_F(SingleInstance, StopWithoutClientsIsPromptAndRemovesTheSocket) {
    RaiseCounter raises;
    ASSERT_TRUE(start_instance_listener("key", raises.handler()));
    // TearDown stops the same key again, so a second stop must do no harm.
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
    // bind creates the socket file, but without listen any connection to it is refused.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);  // the file stays, nobody listens

    RaiseCounter raises;
    // The file alone must not pass for a running instance. After the takeover below, the same call
    // reaches the new listener.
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
    // Plain letters only, so this key is refused for its length and not for its characters.
    EXPECT_FALSE(instance_socket_path(std::string(65, 'a')));
}

TEST_F(SingleInstance, SharedRuntimeDirectoryIsNotUsed) {
    chmod(m_runtime.c_str(), 0777);
    const std::optional<std::string> path = instance_socket_path("key");
    ASSERT_TRUE(path);
    // rfind with position 0 compares only at the start of the string: npos means the path does not
    // begin with the runtime directory, 0 means it begins with the given prefix.
    EXPECT_EQ(path->rfind(m_runtime, 0), std::string::npos);
    EXPECT_EQ(path->rfind("/tmp/velinor-desktop-", 0), 0U);
}

}  // namespace
}  // namespace crv::linux_platform

namespace crv::contract {

// Gives the shared contract tests the Linux functions, matched by position: signal, start, stop.
// It stands outside the unnamed namespace so that other translation units can link to it.
InstanceOperations instance_operations() {
    return {linux_platform::signal_existing_instance, linux_platform::start_instance_listener,
            linux_platform::stop_instance_listener};
}

}  // namespace crv::contract
