// Single-instance cases only Windows shows: the pipe name, other processes,
// long messages and handles. The shared promises are in
// tests/contract/single_instance_contract_tests.cpp.
#include "windows/single_instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "tests/contract/single_instance_contract.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/support/child_process.h"

namespace crv::windows {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 20s;

using contract::RaiseCounter;

// The listener serves one client at a time and is briefly absent between two
// pipe instances; a client that wants to get through waits for the pipe.
bool wait_for_pipe(const std::string& key) {
    const std::string name = instance_pipe_name(key);
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
        if (WaitNamedPipeA(name.c_str(), 100)) {
            return true;
        }
        SwitchToThread();
    }
    return false;
}

// Runs the client process until it reaches the listener.
void run_client_until_delivered(const std::vector<std::string>& arguments) {
    const std::string client = testing::beside_this_executable("instance_client.exe");
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(wait_for_pipe(arguments[1]));
        const std::optional<unsigned long> code = testing::run_child(client, arguments);
        ASSERT_TRUE(code.has_value());
        if (*code == 0) {
            return;
        }
        ASSERT_EQ(*code, 3UL);  // lost the race for the pipe instance: try again
    }
    FAIL() << "the client never reached the listener";
}

class SingleInstance : public ::testing::Test {
protected:
    void TearDown() override { stop_instance_listener(m_key); }
    std::string m_key = testing::random_name(16);
    RaiseCounter m_raises;
};

TEST_F(SingleInstance, PipeNameCarriesTheKey) {
    EXPECT_EQ(instance_pipe_name("0123abcd"), "\\\\.\\pipe\\velinor-desktop-0123abcd");
}

TEST_F(SingleInstance, WithoutARunningInstanceNothingIsSignalled) {
    EXPECT_FALSE(signal_existing_instance(m_key));
    const auto code = testing::run_child(testing::beside_this_executable("instance_client.exe"), {"signal", m_key});
    EXPECT_EQ(code, 3UL);
}

// A second launch in another process finds the first and raises it once.
TEST_F(SingleInstance, ASecondProcessSignalsTheRunningInstance) {
    ASSERT_TRUE(start_instance_listener(m_key, m_raises.handler()));
    run_client_until_delivered({"signal", m_key});
    EXPECT_TRUE(m_raises.wait_for(1));
    // Another launch after the first is served again.
    run_client_until_delivered({"signal", m_key});
    EXPECT_TRUE(m_raises.wait_for(2));
    EXPECT_EQ(m_raises.count(), 2);
}

// Messages are served in order, one client at a time, so when the final plain
// "raise" has been counted every message before it has been judged.
TEST_F(SingleInstance, OnlyMessagesWithRaiseInTheirFirst255BytesCount) {
    struct Case {
        const char* name;
        std::string text;
        int raises;
    };
    const Case cases[] = {
        {"other bytes around it", "please raise now", 1},
        {"only rais", "rais", 0},
        {"long message, raise first", "raise" + std::string(400, '.'), 1},
        {"long message, raise past byte 255", std::string(260, '.') + "raise", 0},
        {"raise ending at byte 255", std::string(250, '.') + "raise" + std::string(100, '.'), 1},
        {"raise cut at byte 255", std::string(251, '.') + "raise", 0},
    };
    ASSERT_TRUE(start_instance_listener(m_key, m_raises.handler()));
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_client_until_delivered({"send", m_key, c.text});
        run_client_until_delivered({"signal", m_key});
        expected += c.raises + 1;
        ASSERT_TRUE(m_raises.wait_for(expected));
        EXPECT_EQ(m_raises.count(), expected);
    }
}

// Stopping a listener that never had a client returns (the test's time limit
// is the bound), removes the pipe and releases every handle it took.
TEST_F(SingleInstance, StopWithoutClientsEndsTheListenerAndReleasesItsHandles) {
    DWORD handles_before = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles_before));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(start_instance_listener(m_key, m_raises.handler()));
        ASSERT_TRUE(wait_for_pipe(m_key));
        stop_instance_listener(m_key);
        EXPECT_FALSE(signal_existing_instance(m_key));
    }
    DWORD handles_after = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles_after));
    EXPECT_EQ(handles_after, handles_before);
    EXPECT_EQ(m_raises.count(), 0);
}

// A client that connects and says nothing holds the listener in its read;
// stop still ends it.
TEST_F(SingleInstance, StopEndsAListenerWaitingForASilentClient) {
    ASSERT_TRUE(start_instance_listener(m_key, m_raises.handler()));
    ASSERT_TRUE(wait_for_pipe(m_key));
    const HANDLE silent = CreateFileA(instance_pipe_name(m_key).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    stop_instance_listener(m_key);
    CloseHandle(silent);
    EXPECT_FALSE(signal_existing_instance(m_key));
    EXPECT_EQ(m_raises.count(), 0);
}

}  // namespace
}  // namespace crv::windows

namespace crv::contract {

InstanceOperations instance_operations() {
    return {windows::signal_existing_instance, windows::start_instance_listener, windows::stop_instance_listener};
}

}  // namespace crv::contract
