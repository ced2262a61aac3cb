// What a system's single-instance operations promise everywhere; compiled
// into the Linux unit tests and the Windows tests alike. Cases only one
// system can show (socket files, pipe names, raw messages, other processes)
// stay in that system's single_instance_tests.cpp.
#include "tests/contract/single_instance_contract.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::contract {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 20s;

class SingleInstanceContract : public ::testing::Test {
protected:
    void TearDown() override { m_ops.stop_instance_listener(m_key); }

    // A listener may be briefly unreachable while it starts or between two
    // clients (a Windows pipe has one instance at a time): a later launch
    // that keeps trying gets through.
    bool signal_until_delivered() {
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (std::chrono::steady_clock::now() < deadline) {
            if (m_ops.signal_existing_instance(m_key)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    const InstanceOperations m_ops = instance_operations();
    // A private runtime directory for the systems that keep their socket
    // there, and a key no other test run shares.
    const testing::TempDir m_runtime;
    const testing::ScopedEnv m_runtime_env{"XDG_RUNTIME_DIR", m_runtime.path()};
    const std::string m_key = testing::random_name(16);
    RaiseCounter m_raises;
};

TEST_F(SingleInstanceContract, WithoutARunningInstanceNothingIsSignalled) {
    EXPECT_FALSE(m_ops.signal_existing_instance(m_key));
}

TEST_F(SingleInstanceContract, EachLaunchRaisesTheRunningInstanceOnce) {
    ASSERT_TRUE(m_ops.start_instance_listener(m_key, m_raises.handler()));
    ASSERT_TRUE(signal_until_delivered());
    ASSERT_TRUE(m_raises.wait_for(1));
    ASSERT_TRUE(signal_until_delivered());
    ASSERT_TRUE(m_raises.wait_for(2));
    EXPECT_EQ(m_raises.count(), 2);
}

TEST_F(SingleInstanceContract, StartingTwiceKeepsTheFirstListener) {
    RaiseCounter other;
    ASSERT_TRUE(m_ops.start_instance_listener(m_key, m_raises.handler()));
    EXPECT_TRUE(m_ops.start_instance_listener(m_key, other.handler()));
    ASSERT_TRUE(signal_until_delivered());
    EXPECT_TRUE(m_raises.wait_for(1));
    EXPECT_EQ(other.count(), 0);
}

TEST_F(SingleInstanceContract, DifferentKeysDoNotSeeEachOther) {
    ASSERT_TRUE(m_ops.start_instance_listener(m_key, m_raises.handler()));
    ASSERT_TRUE(signal_until_delivered());  // the listener is up
    EXPECT_FALSE(m_ops.signal_existing_instance(testing::random_name(16)));
    ASSERT_TRUE(m_raises.wait_for(1));
    EXPECT_EQ(m_raises.count(), 1);
}

TEST_F(SingleInstanceContract, AfterStopNothingIsSignalledAndAStopMoreIsHarmless) {
    ASSERT_TRUE(m_ops.start_instance_listener(m_key, m_raises.handler()));
    ASSERT_TRUE(signal_until_delivered());
    ASSERT_TRUE(m_raises.wait_for(1));
    m_ops.stop_instance_listener(m_key);
    EXPECT_FALSE(m_ops.signal_existing_instance(m_key));
    m_ops.stop_instance_listener(m_key);
    EXPECT_EQ(m_raises.count(), 1);
}

}  // namespace
}  // namespace crv::contract
